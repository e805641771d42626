// The text screen: wrapping, colours, drawing, and what a flush sends.
#include <gtest/gtest.h>

#include "engine/strings/color_escapes.h"
#include "engine/strings/weekday.h"
#include "platform/uefi/text/print.h"
#include "tests/unit/tui/text_mode_test.h"
#include "tui/screen/drawing.h"
#include "tui/screen/text_layout.h"

namespace Host {
namespace {

using TextScreen = TextModeTest;

std::string Flush() {
  Console().Written.clear();
  MarkTextScreenDirty();
  FlushTextScreen();
  return ToUtf8(Console().Written);
}

TEST_F(TextScreen, WrapsAtBlanksAndCarriesColours) {
  const struct {
    const char16_t* Text;
    int Width;
    const char* Lines;
  } Cases[] = {
      {u"", 7, ""},
      {u"aaa bbb ccc", 8, "aaa bbb|ccc|"},
      {u"aaa bbb ccc", 7, "aaa bbb|ccc|"},
      {u"aaa bbb ccc", 6, "aaa|bbb|ccc|"},
      {u"abcdefgh", 3, "abc|def|gh|"},
      {u"a\r\nb\n\nc\rd\n", 9, "a|b||c|d|"},
      {u"設定設定", 5, "設定|設定|"},
      {u"設定", 1, "設|定|"},
      {u"\x1B[44maa bbbbb", 9, "\x1B[44maa|\x1B[44mbbbbb|"},
      {u"\x1B[44ma\n\x1B[mb\nc", 9, "\x1B[44ma|\x1B[mb|\x1B[mc|"},
  };
  for (const auto& [Text, Width, Lines] : Cases) {
    std::string Joined;
    for (const auto& Line : WrapText(Text, Width)) Joined += ToUtf8(Line) + '|';
    EXPECT_EQ(Joined, Lines);
  }
}

TEST_F(TextScreen, EscapesColourWhatFollowsAndTakeNoCells) {
  const std::pair<const char16_t*, uint8_t> Cases[] = {
      {u"\x1B[1;37;44mx", 0x1F}, {u"\x1B[0;31;40mx", 0x04}, {u"\x1B[1;37;44m\x1B[mx", 0x07},
      {u"\x1B[42mx", 0x27},      {u"\x1B[;44;mx", 0x07},
  };
  for (const auto& [Text, Attribute] : Cases) {
    DrawTextString(0, 0, Text, TextColor::Default);
    Flush();
    EXPECT_EQ(Console().Cells[0][0], (TextConsole::Cell{u'x', Attribute})) << ToUtf8(Text);
  }
  EXPECT_EQ(StripColorEscapes(u"\x1B[1m\x1B[2ma\\x1b[0;31mb\x1B[m"), u"ab");
  EXPECT_EQ(StripColorEscapes(u"a\x1B[1"), u"a\x1B[1");
}

TEST_F(TextScreen, AFlushSendsOnlyWhatChanged) {
  AllocateTextScreenBuffers();
  EXPECT_EQ(Flush().size(), 100u * 31 - 1);  // The last cell would scroll the console.
  EXPECT_EQ(Flush(), "");

  DrawTextString(40, 5, u"far", TextColor::Keep);
  EXPECT_EQ(Flush(), "far");
  DrawTextString(3, 5, u"near", TextColor::Keep);
  EXPECT_EQ(Flush(), "   near");
}

TEST_F(TextScreen, TheConsoleFollowsTheImageAfterItWasWiped) {
  for (const auto Wipe : {ClearTextScreen, +[] { SetTextModeForScreenSize(); }}) {
    DrawTextString(0, 0, u"again", TextColor::Default);
    Flush();
    Wipe();
    DrawTextString(0, 0, u"again", TextColor::Default);
    Flush();
    EXPECT_TRUE(Console().Shows("again"));
  }

  gST->ConOut->SetAttribute(gST->ConOut, TextColor::OnRed);
  FillTextRect(0, 3, 100, 1, TextColor::OnBlack);
  Flush();
  EXPECT_EQ(Console().Cells[3][0].Attribute, TextColor::OnBlack);
}

TEST_F(TextScreen, NoHalfOfAWideGlyphStays) {
  DrawTextString(20, 0, u"設定x", TextColor::Default);
  Flush();
  EXPECT_EQ(Console().Cells[0][24].Character, u'x');

  FillTextRect(23, 0, 5, 1, TextColor::Default);
  DrawTextString(20, 0, u"a", TextColor::Default);
  Flush();
  EXPECT_EQ(ToUtf8(Console().Row(0)).find_first_not_of(" a"), std::string::npos);
}

TEST_F(TextScreen, DrawingStaysInsideTheScreen) {
  SetTextScreenSize(128, 40);
  DrawTextString(90, 30, std::u16string(500, u'x'), TextColor::Highlight);
  DrawTextBox(-5, -5, 300, 300);
  FillTextRect(-1, -1, 300, 300, TextColor::OnBlue);
  Flush();
  EXPECT_EQ(Console().Cells[29][98].Attribute, TextColor::OnBlue);
  EXPECT_NE(Console().Cells[29][99].Attribute, TextColor::OnBlue);
  EXPECT_NE(Console().Cells[30][0].Attribute, TextColor::OnBlue);
}

TEST_F(TextScreen, FallsBackWhenTheConsoleLacksTheSize) {
  SetTextScreenSize(90, 30);
  SetTextModeForScreenSize();
  EXPECT_EQ(std::tuple(gScreenColumns, gScreenRows, gST->ConOut->Mode->Mode), std::tuple(80, 24, 0));
}

TEST(Weekday, AgreesWithTheCalendar) {
  using namespace std::chrono;
  for (sys_days Day = January / 1 / 0; Day < sys_days{January / 1 / 2500}; Day += days{13}) {
    const year_month_day Date{Day};
    const EFI_TIME Time{static_cast<uint16_t>(int{Date.year()}), static_cast<uint8_t>(unsigned{Date.month()}),
                        static_cast<uint8_t>(unsigned{Date.day()})};
    ASSERT_EQ(GetDayOfWeek(Time), weekday{Day}.c_encoding()) << Time.Year;
  }
}

}  // namespace
}  // namespace Host
