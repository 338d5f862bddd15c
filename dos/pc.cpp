/*
 * Reads the machine's settings from a text of key=value items and holds the one configuration that
 * the rest of the program shares. parsePcConfig cuts the text into items and applyItem checks and
 * stores them one by one, so a later item overrides an earlier one with the same key. Parsing
 * stops at the first bad item, and the settings made before it remain.
 */
#include "dos/pc.h"

#include <charconv>

namespace dos {

namespace {

// The number must fill the whole text: "64k" stops at the "k" and is refused, as are an empty
// value and a sign.
bool parseNumber(std::string_view text, unsigned& out) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

bool applyItem(std::string_view key, std::string_view value, PcConfig& config) {
    unsigned number = 0;
    if (key == "video") {
        if (value != "color" && value != "mono") return false;
        config.video = value == "mono" ? VideoKind::Mono : VideoKind::Color;
        config.videoGiven = true;
        return true;
    }
    if (key == "conv") return parseNumber(value, config.convKB) && config.convKB <= 640;
    if (key == "ems") return parseNumber(value, config.emsKB) && config.emsKB <= 32768;
    if (key == "cpu") {
        if (!parseNumber(value, number) || (number != 8086 && number != 286 && number != 386))
            return false;
        config.cpu = static_cast<int>(number);
        return true;
    }
    if (key == "desqview") {
        if (value != "0" && value != "1") return false;
        config.desqview = value == "1";
        return true;
    }
    return false;
}

}  // namespace

bool parsePcConfig(std::string_view text, PcConfig& config, std::string& error) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find_first_of(" ;\t", pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view item = text.substr(pos, end - pos);
        pos = end + 1;
        // Separators in a row, or at the start, give empty items.
        if (item.empty()) continue;
        std::size_t eq = item.find('=');
        // Without "=" this takes the whole item, which the check below then refuses.
        std::string_view key = item.substr(0, eq);
        std::string_view value = eq == std::string_view::npos ? "" : item.substr(eq + 1);
        if (eq == std::string_view::npos || !applyItem(key, value, config)) {
            error = "ZLPC: invalid item \"" + std::string(item) +
                    "\" (keys: video=color|mono, conv=KB, ems=KB, cpu=8086|286|386, "
                    "desqview=0|1)";
            return false;
        }
    }
    return true;
}

PcConfig& pcConfig() {
    static PcConfig config;
    return config;
}

}  // namespace dos
