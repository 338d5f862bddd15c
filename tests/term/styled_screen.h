// The SGR state of every cell of a tmux screen captured with escapes
// (capture-pane -e): what the terminal tests compare colours by.
#pragma once

#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace term_test {

// style(row, column): the cell's colours and attributes as one key.
class StyledScreen {
  public:
    // Walks each row once, keeping a running SGR state and storing its key with each character.
    // The state is not reset at the end of a row: a colour set in one row holds in the next until
    // a code changes it.
    explicit StyledScreen(const std::vector<std::string>& rows) {
        for (const std::string& row : rows) {
            std::vector<std::pair<std::string, std::string>> cells;
            for (std::size_t i = 0; i < row.size();) {
                if (row[i] == '\x1b' && i + 1 < row.size() && row[i + 1] == '[') {
                    // A control sequence ends at its first byte from @ to ~. For "ESC[1;31m" the
                    // text handed to apply is "1;31"; sequences with another final byte are
                    // skipped without a change of state.
                    std::size_t end = row.find_first_of(
                        "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                        "abcdefghijklmnopqrstuvwxyz{|}~",
                        i + 2);
                    if (end == std::string::npos) break;
                    if (row[end] == 'm') apply(row.substr(i + 2, end - i - 2));
                    i = end + 1;
                    continue;
                }
                unsigned char lead = static_cast<unsigned char>(row[i]);
                // The lead byte gives the length of the UTF-8 character, so a box character of
                // three bytes counts as one cell.
                std::size_t n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
                cells.emplace_back(row.substr(i, n), key());
                i += n;
            }
            // An empty row is stored too, which keeps the indexes equal to the screen rows.
            rows_.push_back(std::move(cells));
        }
    }
    std::string style(int row, int column) const {
        // Cells past the captured text give "?", which no real key equals, since a key holds at
        // least a slash. Row and column must not be negative.
        if (row >= static_cast<int>(rows_.size()) || column >= static_cast<int>(rows_[row].size()))
            return "?";
        return rows_[row][column].second;
    }
    std::string text(int row, int column) const {
        if (row >= static_cast<int>(rows_.size()) || column >= static_cast<int>(rows_[row].size()))
            return "";
        return rows_[row][column].first;
    }

  private:
    void apply(const std::string& parameters) {
        std::vector<int> codes;
        std::stringstream in(parameters);
        for (std::string item; std::getline(in, item, ';');)
            codes.push_back(item.empty() ? 0 : std::atoi(item.c_str()));
        // "ESC[m" has no parameters and means the same as code 0, a reset.
        if (codes.empty()) codes.push_back(0);
        for (std::size_t i = 0; i < codes.size(); ++i) {
            int c = codes[i];
            // Takes the whole extended colour as one text and moves i past it, so its numbers are
            // not read as attributes: "38;5;4" takes two more codes, "38;2;r;g;b" four. The bound
            // stops it at a sequence cut short.
            auto extended = [&](std::string& colour) {
                colour = std::to_string(c);
                std::size_t more = i + 1 < codes.size() && codes[i + 1] == 2 ? 4 : 2;
                for (std::size_t k = 0; k < more && i + 1 < codes.size(); ++k)
                    colour += ";" + std::to_string(codes[++i]);
            };
            if (c == 0) {
                // An empty colour means the terminal's default, so a reset and codes 39 and 49
                // lead to the same key.
                fg_ = bg_ = "";
                attributes_.clear();
            } else if (c == 38) {
                extended(fg_);
            } else if (c == 48) {
                extended(bg_);
            } else if ((c >= 30 && c <= 37) || c == 39 || (c >= 90 && c <= 97)) {
                fg_ = c == 39 ? "" : std::to_string(c);
            } else if ((c >= 40 && c <= 47) || c == 49 || (c >= 100 && c <= 107)) {
                bg_ = c == 49 ? "" : std::to_string(c);
            } else if (c == 22) {
                // Code 22 ends both bold (1) and dim (2), so it cannot use the subtraction below,
                // where 24 removes 4 and 27 removes 7.
                attributes_.erase(1);
                attributes_.erase(2);
            } else if (c > 20 && c < 30) {
                attributes_.erase(c - 20);
            } else {
                attributes_.insert(c);
            }
        }
    }
    // Bold 31 on 44 gives "31/44/1", and a cell without colours or attributes "/". Colours are
    // compared as written, so "31" and "38;5;1" differ.
    std::string key() const {
        std::string k = fg_ + "/" + bg_;
        for (int a : attributes_)
            k += "/" + std::to_string(a);
        return k;
    }

    std::vector<std::vector<std::pair<std::string, std::string>>> rows_;
    std::string fg_, bg_;
    // A set keeps the codes sorted and single, so the order in which attributes were switched on
    // does not change the key.
    std::set<int> attributes_;
};

}  // namespace term_test
