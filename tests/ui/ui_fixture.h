// Shared set-up of the dialog and menu tests: a started virtual PC whose
// screen holds a pattern, so that what a box leaves behind shows.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/hooks.h"
#include "harness/scenario.h"
#include "shell/shell.h"
#include "ui/field_editor.h"
#include "ui/screen.h"

namespace uitest {

// Every cell a different character and attribute.
inline void fillPattern() {
    std::uint8_t* cells = ui::screenCells();
    for (int i = 0; i < 2000; ++i) {
        cells[2 * i] = static_cast<std::uint8_t>('!' + i % 90);
        cells[2 * i + 1] = static_cast<std::uint8_t>(i % 127 + 1);
    }
}

inline bool sameScreen(const zltest::Snapshot& a, const zltest::Snapshot& b) {
    return a.characters == b.characters && a.attributes == b.attributes;
}

// What the speaker sounds for a timer divisor.
constexpr unsigned hertz(unsigned divisor) {
    return (1193182 + divisor / 2) / divisor;
}

inline void startWith(const std::vector<zltest::Key>& keys) {
    zltest::startPc(keys);
    dos::breakCounter = 0;
    ui::clearHistory();
    fillPattern();
}

class UiTest : public ::testing::Test {
  protected:
    void SetUp() override { startWith({}); }
    void script(const std::vector<zltest::Key>& keys) { zltest::addKeys(keys); }
};

}  // namespace uitest
