// Texts of captured terminal rows, cell by cell (a cell is one UTF-8
// character), and the pieces expected rows are built from.
#pragma once

#include <string>
#include <vector>

namespace term_test {

// Screen cells of one captured row (UTF-8 characters).
inline std::vector<std::string> cellsOf(const std::string& row) {
    std::vector<std::string> cells;
    for (std::size_t i = 0; i < row.size();) {
        unsigned char lead = static_cast<unsigned char>(row[i]);
        std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        cells.push_back(row.substr(i, n));
        i += n;
    }
    return cells;
}

inline std::string span(const std::string& row, int column, int width) {
    std::vector<std::string> cells = cellsOf(row);
    std::string text;
    for (int c = column; c < column + width && c < static_cast<int>(cells.size()); ++c)
        text += cells[c];
    return text;
}

inline std::string repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

inline std::string padded(std::string text, std::size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text;
}

}  // namespace term_test
