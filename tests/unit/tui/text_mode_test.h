// The started driver on a cleared 100 x 31 console, and ways to look at that console.
#pragma once

#include <gtest/gtest.h>

#include "engine/startup/entry.h"
#include "engine/strings/languages.h"
#include "tests/host/machine.h"
#include "tests/support/board.h"
#include "tui/screen/text_screen.h"

namespace Host {

class TextModeTest : public testing::Test {
 protected:
  void SetUp() override {
    StartBoard();
    ASSERT_EQ(SetupEngineEntry(gImageHandle, gST), EFI_SUCCESS);
    BuildLanguageTable();
    SetTextModeForScreenSize();
  }
};

struct ConsolePlace {
  int Column;
  int Row;
};

// The first one, for a text of narrow glyphs.
inline std::optional<ConsolePlace> FindOnConsole(std::u16string_view Text) {
  for (size_t Row = 0; Row < Console().Cells.size(); ++Row) {
    const size_t Column = Console().Row(Row).find(Text);
    if (Column != Text.npos) return ConsolePlace{static_cast<int>(Column), static_cast<int>(Row)};
  }
  return std::nullopt;
}

inline std::optional<uint8_t> ColorsOf(std::u16string_view Text) {
  const auto Place = FindOnConsole(Text);
  return Place ? std::optional{Console().Cells[Place->Row][Place->Column].Attribute} : std::nullopt;
}

// Arrows stand for the arrow keys; every other character is typed.
inline void Keys(std::u16string_view Script) {
  for (const char16_t Key : Script) {
    switch (Key) {
      case u'←': Keyboard().Press(SCAN_LEFT); break;
      case u'→': Keyboard().Press(SCAN_RIGHT); break;
      case u'↑': Keyboard().Press(SCAN_UP); break;
      case u'↓': Keyboard().Press(SCAN_DOWN); break;
      case u'\x1B': Keyboard().Press(SCAN_ESC); break;
      default: Keyboard().Press(Key);
    }
  }
}

}  // namespace Host
