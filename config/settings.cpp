/*
 * Holds the shared settings, which start at their defaults, and the live colours, zero at first.
 */
#include "config/settings.h"

namespace config {

Settings settings = defaultSettings();
std::uint8_t liveColors[colorSlotCount] = {};

}  // namespace config
