// The text-mode dialogs and their input reader.
#include <algorithm>

#include "engine/state.h"
#include "engine/strings/strings.h"
#include "platform/uefi/text/print.h"
#include "resources/string_ids.h"
#include "tests/host/service.h"
#include "tests/unit/tui/text_mode_test.h"
#include "tui/core/hot_key.h"
#include "tui/dialogs/message_box.h"
#include "tui/dialogs/popup_edit.h"
#include "tui/dialogs/popup_list.h"
#include "tui/screen/drawing.h"
#include "tui/version_strings.h"

namespace Host {
namespace {

using Dialogs = TextModeTest;

size_t CountOnConsole(char16_t Glyph) {
  size_t Count = 0;
  for (const auto& Row : Console().Cells) Count += std::ranges::count(Row, Glyph, &TextConsole::Cell::Character);
  return Count;
}

// The alignment lies in higher bits of the type byte, so it can be combined with any kind of
// button row.
constexpr uint8_t LeftAligned = uint8_t(TextAlignment::Left) << MessageBoxType::AlignmentShift;
constexpr uint8_t RightAligned = uint8_t(TextAlignment::Right) << MessageBoxType::AlignmentShift;

TEST_F(Dialogs, AMessageBoxReturnsTheChosenButton) {
  // Two steps right in a box of two buttons still give 1, so the highlight stops at the last
  // button instead of going round. Escape gives 1 even with a single button, and a box without
  // buttons ignores Enter.
  const struct {
    uint8_t Type;
    std::vector<EFI_STRING_ID> Options;
    const char16_t* Script;
    int Choice;
  } Cases[] = {
      {MessageBoxType::YesNo, {}, u"\r", 0},
      {MessageBoxType::YesNo, {}, u"→→\r", 1},
      {MessageBoxType::OkCancel, {}, u"→←\r", 0},
      {MessageBoxType::Ok, {}, u"→\r", 0},
      {MessageBoxType::Ok, {}, u"\x1B", 1},
      {MessageBoxType::NoButtons, {}, u"\r\x1B", 1},
      {MessageBoxType::NoButtons | LeftAligned, {}, u"\r\x1B", 1},
      {MessageBoxType::NoButtons | RightAligned, {}, u"\r\x1B", 1},
      {MessageBoxType::YesNo | LeftAligned, {}, u"→\r", 1},
      {MessageBoxType::Options, {Str::Yes, Str::No, Str::Cancel}, u"←→→→\r", 2},
      {MessageBoxType::Options, {}, u"→\r", 0},
  };
  for (const auto& Case : Cases) {
    // No button has this number, so a box that never returned cannot pass for a choice.
    int Choice = -1;
    // The box waits for keys in a loop of its own, so it runs on the simulated processor while the
    // test feeds it.
    Cpu().Start([&] {
      TuiMessageBox Box;
      // The options are in place before SetMessageBoxType, which chooses the kind of button row.
      Box.OptionIds = Case.Options;
      Box.Initialize(u"", u"?");
      Box.SetMessageBoxType(Case.Type);
      Choice = RunTextMessageBox(Box);
    });
    Keys(Case.Script);
    ASSERT_TRUE(Cpu().RunToEnd()) << ToUtf8(Case.Script);
    EXPECT_EQ(Choice, Case.Choice) << ToUtf8(Case.Script);
    // The box must not leave its reader registered after it has closed.
    EXPECT_EQ(gActionReader, nullptr);
  }
}

TEST_F(Dialogs, AMessageBoxTakesKeysInsideANotifyFunction) {
  int Choice = -1;
  Cpu().Start([&] {
    // At this level other notify functions of the same level are held back, so the box has to get
    // its keys without relying on them.
    const RaisedTpl InNotify{TPL_CALLBACK};
    Choice = ShowTextMessageBox(u"", u"?", MessageBoxType::YesNo);
  });
  // Lets the box come up and wait before the first key arrives.
  Cpu().RunFor(1s);
  Keys(u"→\r");
  EXPECT_EQ(Choice, 1);
}

TEST_F(Dialogs, ButtonsSurviveShortAndEndlessMessages) {
  // 4000 characters would fill a screen of 80 by 25 twice, so the message has to be cut to leave
  // room for the buttons.
  for (const auto& Message : {std::u16string{u"?"}, std::u16string(4000, u'x')}) {
    ClearTextScreen();
    TuiMessageBox Box;
    Box.OptionIds = {Str::Wednesday, Str::Cancel, Str::Saturday};
    Box.Initialize(u"Title", Message);
    Box.SetMessageBoxType(MessageBoxType::Options);
    Box.Draw();
    // The corner shows that the frame was drawn down to its last row.
    for (const char* Text : {" Title ", " Wednesday ", " Cancel ", " Saturday ", "└"}) {
      EXPECT_TRUE(Console().Shows(Text)) << Text << '\n' << Console().Text();
    }
  }
}

TEST_F(Dialogs, ABoxWithoutButtonsShowsItsFooterHoweverItsTextIsAligned) {
  for (const uint8_t Alignment : {uint8_t{0}, LeftAligned, RightAligned}) {
    ClearTextScreen();
    TuiMessageBox Box;
    Box.Footer = u"Do not switch off";
    Box.Initialize(u"", u"Updating");
    Box.SetMessageBoxType(MessageBoxType::NoButtons | Alignment);
    Box.Draw();
    EXPECT_TRUE(Console().Shows(" Do not switch off ")) << int{Alignment} << '\n' << Console().Text();
  }
}

// The widest box there is, and its message fills the inside from frame to frame.
TEST_F(Dialogs, ALongMessageWrapsInsideTheWidestBox) {
  TuiMessageBox Box;
  Box.Initialize(u"", u"This message is exactly sixty columns wide, so it must wrap.");
  Box.SetMessageBoxType(MessageBoxType::Ok);
  Box.Draw();
  // The first row is 43 columns, the whole inside of the box. The space at the break is dropped,
  // and the other 16 columns go below.
  EXPECT_TRUE(Console().Shows("│This message is exactly sixty columns wide,│")) << Console().Text();
  EXPECT_TRUE(Console().Shows("so it must wrap.")) << Console().Text();
}

TEST_F(Dialogs, AMessageBoxPutsTheScreenBackOnlyUnderTheGraphicalSetup) {
  for (const auto Status : {PostStatus::GraphicalSetup, PostStatus::WaitingForHotKeys}) {
    gPostStatus = Status;
    Cpu().Start([] { ShowTextMessageBox(u"", u"Stays?", MessageBoxType::Ok); });
    Keys(u"\r");
    // The graphical setup gets its screen back without the box; in the other state the text
    // remains.
    EXPECT_EQ(Console().Shows("Stays?"), Status != PostStatus::GraphicalSetup);
  }
}

TEST_F(Dialogs, TheProgressBarGrowsInWholeSteps) {
  TuiMessageBox Box;
  // Sixty columns of message force the widest box, whose inside is 43 columns.
  Box.Initialize(u"", std::u16string(60, u'x'));
  Box.SetMessageBoxType(MessageBoxType::Progress);
  // The numbers fit three percent to a block, rounded up: 50 gives 17 and 99 gives 33. At 100 the
  // bar jumps to its full 43, and anything above counts as 100.
  for (const auto& [Percent, Blocks] : {std::pair{0, 0}, {1, 1}, {50, 17}, {99, 33}, {100, 43}, {1000, 43}}) {
    Box.Percent = Percent;
    Box.Draw();
    EXPECT_EQ(CountOnConsole(Glyph::FullBlock), static_cast<size_t>(Blocks)) << Percent;
    EXPECT_TRUE(FindOnConsole(Format(u"─%d%%─", std::min(Percent, 100))));
  }
}

TEST_F(Dialogs, TextEntryTakesWhatItsKindAllows) {
  // The entry starts as "ab" and holds five characters, so y and z are dropped; the line feed and
  // the arrow change nothing. Backspace on an empty entry does nothing, and Escape brings back the
  // text from before the dialog. The masked entry refuses é but takes Q and ~.
  const struct {
    bool Masked;
    const char16_t* Script;
    bool Accepted;
    const char16_t* Text;
  } Cases[] = {
      {false, u"é\n←+xyz\r", true, u"abé+x"},
      {false, u"\b\b\bk\r", true, u"k"},
      {false, u"\bcd\x1B", false, u"ab"},
      {true, u"éQ~\r", true, u"abQ~"},
  };
  for (const auto& Case : Cases) {
    // The record covers everything written, so output from the previous case has to go first.
    Console().Written.clear();
    Cpu().Start([&] {
      TuiPopupEdit Edit;
      Edit.SetText(u"ab");
      Edit.SetMasked(Case.Masked);
      Edit.Initialize(u"Title", 5);
      EXPECT_EQ(RunPopupEdit(Edit), Case.Accepted);
      EXPECT_EQ(ToUtf8(Edit.Text()), ToUtf8(Case.Text));
    });
    // Tab with Shift comes before each script and must leave no trace in the text.
    Keyboard().Press(CHAR_TAB, EFI_LEFT_SHIFT_PRESSED);
    Keys(Case.Script);
    ASSERT_TRUE(Cpu().RunToEnd());
    // Searches all that was ever written, not just the final screen, so a masked letter shown for
    // a moment would be found. The title contains none of these three letters.
    EXPECT_EQ(Console().Written.find_first_of(u"abQ") == std::u16string::npos, Case.Masked);
    EXPECT_FALSE(Console().Shows("Title"));
  }
}

TEST_F(Dialogs, ALongEntryWrapsAndTheCursorFollows) {
  SetTextScreenSize(80, 25);
  TuiPopupEdit Edit;
  Edit.Initialize(u"T", 100);
  EXPECT_EQ(std::pair(Edit.Width, Edit.Height), std::pair(70, 5));
  // The frame takes column 0 and the text starts in row 2. The inside is 68 wide, so 68 characters
  // put the cursor at the start of the next row. Of 200 characters only 100 are kept: 100 - 68 =
  // 32, plus 1 for the frame, gives 33.
  for (const auto& [Length, Column, Row] : {std::tuple{0, 1, 2}, {3, 4, 2}, {68, 1, 3}, {200, 33, 3}}) {
    Edit.SetText(std::u16string(Length, u'x'));
    Edit.Draw();
    EXPECT_EQ(std::pair(Edit.CursorColumn() - Edit.Left, Edit.CursorRow() - Edit.Top), std::pair(Column, Row));
  }
}

class PopupList : public TextModeTest {
 protected:
  // One letter for each item: normal, '-' a separator, 'd' disabled, 'h' only the hot key 'h', 'k' the hot key 'k'.
  void Open(std::string_view Kinds) {
    std::vector<POPUP_MENU_ITEM> Items;
    for (const char Kind : Kinds) {
      // The number in the text is the item's index. Separators use up a number too, so the texts
      // stay in step with the positions.
      const auto Id = SetStringAllLanguages(gEngineHiiHandle, Format(u"Entry %02d", Items.size()));
      Items.push_back({.StringId = Kind == '-' ? POPUP_MENU_ITEM::Separator : Id});
      if (Kind == 'd') Items.back().ItemKind = PopupItemKind::Disabled;
      if (Kind == 'h') Items.back() = {.StringId = Id, .UnicodeChar = u'h', .ItemKind = PopupItemKind::HotKeyOnly};
      if (Kind == 'k') Items.back().UnicodeChar = u'k';
    }
    // The last value is the number of items that exist only as hot keys. Emplacing also destroys
    // the list of the previous case.
    mList.emplace().SetItems({gEngineHiiHandle, 0, 0, Items, static_cast<size_t>(std::ranges::count(Kinds, 'h'))});
    mList->SetCallback([this](const TUI_CALLBACK_DATA& Data) {
      mChosen = static_cast<int>(std::get<TuiReport::Selection>(Data).Index);
    });
    // Stays at -1 until the list reports a selection.
    mChosen = -1;
  }

  // Hands the key straight to the list without an input loop, then draws and flushes so that the
  // console shows the result.
  void Press(uint16_t ScanCode, char16_t Character = 0) {
    auto Action = TUI_ACTION::ForKey(ScanCode, Character);
    mList->HandleAction(Action);
    mList->Draw();
    FlushTextScreen();
  }

  std::optional<TuiPopupList> mList;
  int mChosen = -1;
};

// Enter reports where the highlight rests, even on the first entry of a list that it cannot move in.
TEST_F(PopupList, TheCursorSkipsSeparatorsAndDisabledEntries) {
  // Up from the first entry goes round to the end: in "nn-h" it passes the hidden hot key and the
  // separator and stops at 1. In "-nn" the highlight starts on the separator at 0, then goes to 1,
  // 2 and round to 1 again. An empty list reports nothing.
  const std::tuple<const char*, std::vector<uint16_t>, int> Cases[] = {
      {"n-dn", {SCAN_DOWN}, 3}, {"nn-h", {SCAN_UP}, 1}, {"-nn", {SCAN_DOWN, SCAN_DOWN, SCAN_DOWN}, 1},
      {"-d", {SCAN_DOWN}, 0},   {"h", {SCAN_UP}, 0},    {"", {SCAN_UP, SCAN_PAGE_DOWN}, -1},
  };
  for (const auto& [Kinds, Moves, Chosen] : Cases) {
    Open(Kinds);
    for (const uint16_t Move : Moves) Press(Move);
    Press(SCAN_NULL, u'\r');
    EXPECT_EQ(mChosen, Chosen) << Kinds;
  }
}

TEST_F(PopupList, ScrollsByOneAndObeysAHiddenHotKey) {
  SetTextScreenSize(80, 24);
  SetTextModeForScreenSize();
  Open(std::string(30, 'n') + 'h');
  for (int Step = 0; Step < 12; ++Step) Press(SCAN_DOWN);
  // Without its frame the list shows 12 rows, so twelve steps down move the window by one, to
  // entries 1 to 12.
  EXPECT_EQ(mList->Height, 14);
  EXPECT_FALSE(Console().Shows("Entry 00"));
  EXPECT_TRUE(Console().Shows("Entry 01 ▲"));
  EXPECT_EQ(ColorsOf(u"Entry 12"), TextColor::Highlight);

  Press(SCAN_NULL, u'h');
  // The hot key reports the hidden entry 30 while the highlight stays at 12.
  EXPECT_EQ(std::pair(mChosen, mList->Selected), std::pair(30, 12));
  // Destroying the list takes it off the screen.
  mList.reset();
  EXPECT_FALSE(Console().Shows("Entry"));
}

// A page that starts at the entry would run past the end of the list, so the entry ends the window instead.
TEST_F(PopupList, AJumpShowsAWholePageWithTheChosenEntry) {
  SetTextScreenSize(80, 24);
  SetTextModeForScreenSize();
  // The window holds 12 of 30 entries. From 25 a page would reach 37, so the window ends there and
  // starts at 25 - 11 = 14. From 15 it fits. 12 is just below the first window, so it moves by
  // one.
  for (const auto& [Chosen, FirstShown] : {std::pair{25, 14}, {15, 15}, {12, 1}}) {
    Open(std::string(Chosen, 'n') + 'k' + std::string(29 - Chosen, 'n'));
    Press(SCAN_NULL, u'k');
    EXPECT_EQ(std::pair(mChosen, mList->FirstVisible()), std::pair(Chosen, FirstShown));
  }
}

TEST_F(Dialogs, TheReaderCountsTicksAndStillDeliversKeysToASlowLoop) {
  TuiActionReader Reader;
  Clock().Advance(1s);
  Keyboard().Queue({SCAN_F10, 0});
  ASSERT_EQ(Reader.ReadAction(), EFI_SUCCESS);
  Reader.ReadAction();
  // One second comes back as a single action with ten ticks, not as ten actions.
  EXPECT_EQ(std::pair(Reader.Kind, Reader.Ticks), std::pair(ActionKind::Tick, 10u));

  Clock().Advance(1s);
  // Another second has passed, yet this read brings the queued key, as the match with F10 below
  // shows.
  ASSERT_TRUE(Reader.ReadNextAction());
  TuiHotKey WithShift{{SCAN_F10, 0, EFI_LEFT_SHIFT_PRESSED | EFI_RIGHT_SHIFT_PRESSED}};
  TuiHotKey Alone{{SCAN_F10, 0, 0}};
  // A hot key that asks for Shift does not match the bare key and leaves the action for the next
  // one. This has to come first, because a match uses the action up.
  EXPECT_EQ(WithShift.HandleAction(Reader), EFI_UNSUPPORTED);
  EXPECT_EQ(Alone.HandleAction(Reader), EFI_SUCCESS);
  EXPECT_EQ(Reader.Kind, ActionKind::None);
}

TEST_F(Dialogs, TheVersionLinesAreFormattedOnceInEveryLanguage) {
  FormatVersionStrings();
  // The second call finds lines that are already formatted and must leave them as they are.
  FormatVersionStrings();
  ASSERT_EQ(gLanguageTable.size(), 9u);
  for (const auto& Language : gLanguageTable) {
    const auto Line = ToUtf8(GetHiiString(gEngineHiiHandle, Str::VersionLine, Language.AsciiCode));
    EXPECT_EQ(Line.substr(0, 37), "Version 1.00.0001. Copyright (C) 2018");
  }
}

// Another language's line would stand in for the missing one, which ends the walk instead.
TEST_F(Dialogs, TheVersionLinesStopAtTheFirstLanguageThatLacksOne) {
  // The lambda below is a template argument and cannot capture, so the original function is kept
  // in a static. It has to be read before the pointer is replaced.
  static const auto GetString = gHiiString->GetString;
  gHiiString->GetString = Service<[](EFI_HII_STRING_PROTOCOL* This, const char* Language, EFI_HII_HANDLE Handle,
                                     EFI_STRING_ID Id, char16_t* Text, size_t* Size, void** Font) {
    // Only the version line of the second language fails; other requests go through to the
    // original.
    if (Id == Str::VersionLine && Language == gLanguageTable[1].AsciiCode) return EFI_INVALID_LANGUAGE;
    return GetString(This, Language, Handle, Id, Text, Size, Font);
  }>;
  FormatVersionStrings();
  // The original goes back before the results are read, and so that later tests do not meet the
  // replacement.
  gHiiString->GetString = GetString;
  const auto LineIn = [](size_t Language) {
    return ToUtf8(GetHiiString(gEngineHiiHandle, Str::VersionLine, gLanguageTable[Language].AsciiCode));
  };
  EXPECT_TRUE(LineIn(0).starts_with("Version 1.00.0001.")) << LineIn(0);
  // The third language still has its placeholder, so the walk did not get past the second.
  EXPECT_TRUE(LineIn(2).starts_with("Version %x")) << LineIn(2);
}

}  // namespace
}  // namespace Host
