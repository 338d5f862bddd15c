// The viewer on the scripted PC: a drive C: of a few files, the program
// started in it, and the screens of the run read as rows of text.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "config/settings.h"
#include "harness/scenario.h"
#include "runtime/keys.h"
#include "runtime/views.h"
#include "viewer/view_buffer.h"
#include "viewer/view_lines.h"

namespace viewtest {

using namespace zltest;
namespace k = runtime::key;

// Screens of a run: [0] the start-up screen, [1] the file window, [2] the
// viewer just opened, then one after each key typed in it.
constexpr int windowScreen = 1;
constexpr int openedScreen = 2;

// The colour attributes of page text and of the found line.
constexpr std::uint8_t normalAttribute = config::defaultColorColors[0];
constexpr std::uint8_t highlightAttribute = config::defaultColorColors[1];

// The row's 80 cells in code page 437 with the trailing blanks cut.
inline std::string rowText(const Snapshot& s, int row) {
    std::string text = s.cp437(row, 0, 80);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// Rows 2 to 23 as text, the blank rows at the foot left out.
inline std::vector<std::string> pageText(const Snapshot& s) {
    std::vector<std::string> rows;
    for (int row = 2; row <= 23; ++row)
        rows.push_back(rowText(s, row));
    while (!rows.empty() && rows.back().empty())
        rows.pop_back();
    return rows;
}

// The rows of the page that show the found line.
inline std::vector<std::string> highlighted(const Snapshot& s) {
    std::vector<std::string> rows;
    for (int row = 2; row <= 23; ++row)
        if (s.attr(row, 0) == highlightAttribute) rows.push_back(rowText(s, row));
    return rows;
}

inline bool sameScreen(const Snapshot& a, const Snapshot& b) {
    return a.characters == b.characters && a.attributes == b.attributes;
}

// "L01" .. "Ln", one per line.
inline std::string numberedLines(int count, const char* format = "L%02d") {
    std::string text;
    char line[32];
    for (int i = 1; i <= count; ++i) {
        std::snprintf(line, sizeof line, format, i);
        text += line;
        text += "\r\n";
    }
    return text;
}

inline std::vector<std::string> numbered(int first, int last, const char* format = "L%02d") {
    std::vector<std::string> rows;
    char line[32];
    for (int i = first; i <= last; ++i) {
        std::snprintf(line, sizeof line, format, i);
        rows.push_back(line);
    }
    return rows;
}

// The viewer's state and flags at the end of the run.
inline std::string viewerProbe() {
    const viewer::ViewState& v = viewer::view;
    return "active=" + std::to_string(runtime::views.viewerActive) +
           " top=" + std::to_string(v.viewTop) + " found=" + std::to_string(v.viewFoundLine) +
           " match=" + std::to_string(v.viewLastMatch) + " lines=" + std::to_string(v.viewLines);
}

// Drive C: holds the files (names under c/); the program starts in C:\ and
// Enter opens the first file, then the keys are typed in the viewer.
inline Scenario viewing(const std::map<std::string, std::string>& files, std::vector<Key> typed,
                        const std::string& zlpc = "") {
    Scenario s;
    for (const auto& [name, content] : files)
        s.files["c/" + name] = content;
    s.zlpc = zlpc;
    s.keys = keys(" ", key(k::Enter), typed);
    s.probe = viewerProbe;
    return s;
}

inline Scenario viewing(const std::string& name, const std::string& content, std::vector<Key> typed,
                        const std::string& zlpc = "") {
    return viewing(std::map<std::string, std::string>{{name, content}}, std::move(typed), zlpc);
}

// The find string typed into "String to Find" (Find menu, S).
inline std::vector<Key> findString(const std::string& text) {
    return keys("fs", text.c_str(), key(k::Enter));
}
// The screen after the first key typed once findString(text) opened the run.
inline int afterFindString(const std::string& text) {
    return openedScreen + static_cast<int>(text.size()) + 4;
}

}  // namespace viewtest
