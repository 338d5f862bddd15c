#include "ui/help_file.h"

namespace ui {

namespace {

constexpr int maxLineBytes = 79;  // a line with its line feed

// Reads a line as a stream's fgets(buffer, 80) would and drops its last byte
// (the line feed of a well-formed line); false when nothing is left.
bool readLine(std::FILE* file, std::string& line) {
    line.clear();
    int c = 0;
    while (static_cast<int>(line.size()) < maxLineBytes && (c = std::fgetc(file)) != EOF) {
        line += static_cast<char>(c);
        if (c == '\n') break;
    }
    if (line.empty()) return false;
    line.pop_back();
    return true;
}

bool readOffset(std::FILE* file, std::uint32_t& offset) {
    std::uint8_t bytes[4];
    if (std::fread(bytes, 1, 4, file) != 4) return false;
    offset = static_cast<std::uint32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16) |
             static_cast<std::uint32_t>(bytes[3]) << 24;
    return true;
}

void readLinks(std::FILE* file, std::size_t room, HelpPage& page) {
    int count = std::fgetc(file);
    std::string line;
    for (int i = 0; i < count; ++i) {
        std::uint32_t offset = 0;
        if (!readOffset(file, offset) || !readLine(file, line)) return;
        std::size_t blank = line.find(' ');
        if (blank == std::string::npos || page.links.size() >= room) continue;
        page.links.push_back(HelpLink{offset, line.substr(0, blank)});
    }
}

void readText(std::FILE* file, HelpPage& page) {
    int count = std::fgetc(file);
    std::string line;
    for (int i = 0; i < count && i < helpTextRows; ++i) {
        if (!readLine(file, line)) return;
        page.lines.push_back(line);
    }
}

}  // namespace

bool readHelpPage(std::FILE* file, std::uint32_t offset, HelpPage& page) {
    page = HelpPage{};
    std::string header;
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    if (!readLine(file, header) || header.empty() || header[0] != '#') return false;
    std::size_t blank = header.find(' ');
    if (blank != std::string::npos) page.title = header.substr(blank);
    readLinks(file, offset == 0 ? maxHelpLinksFirstPage : maxHelpLinks, page);
    readText(file, page);
    return true;
}

}  // namespace ui
