// The virtual PC's configuration, from the environment variable ZLPC: a list
// of key=value items separated by blanks or ";".
#pragma once

#include <string>
#include <string_view>

namespace dos {

enum class VideoKind { Color, Mono };

struct PcConfig {
    VideoKind video = VideoKind::Color;
    bool videoGiven = false;  // false: the frontend picks by NO_COLOR and the terminal
    unsigned convKB = 560;    // conventional memory free for DOS blocks
    unsigned emsKB = 4096;    // expanded memory; 0 means no EMS manager
    int cpu = 386;            // 8086, 286 or 386
    bool desqview = false;    // an emulated multitasker with a shadow buffer
};

// Parses ZLPC text over the defaults in `config`. On an unknown key or a bad
// value gives false and a message naming the item.
bool parsePcConfig(std::string_view text, PcConfig& config, std::string& error);

// The running machine's configuration (set once at program entry).
PcConfig& pcConfig();

}  // namespace dos
