// The text POST screen, and the dialogs that other drivers open on it.
#include "boot/post/hot_keys.h"
#include "boot/post/post_state.h"
#include "engine/strings/strings.h"
#include "platform/uefi/text/print.h"
#include "resources/string_ids.h"
#include "tests/support/board.h"
#include "tests/support/pointer.h"
#include "tests/unit/boot/fixture.h"
#include "tui/core/action_reader.h"
#include "tui/screen/text_screen.h"

namespace {

constexpr size_t FirstRow = 4;  // Below the small logo.

std::u16string Row(size_t Index) {
  const std::u16string Text = Console().Row(Index);
  return Text.substr(0, Text.find_last_not_of(u' ') + 1);
}

EFI_STRING_ID NewText(std::u16string_view Text) { return SetStringAllLanguages(gEngineHiiHandle, Text); }

TEST(MessageWindow, BreaksLinesAtReturnsAndAtItsWidth) {
  StartPost();
  gPostManager.DisplayPostMessage(u"abc\rd");
  gPostManager.DisplayPostMessage((u"e\r\n" + std::u16string(80, u'f') + u"g").c_str());
  gPostManager.SetPostTextAttribute(0x1F);
  gPostManager.DisplayPostText(u"h", PostTextMode::SameLine);
  gPostManager.DisplayPostText(u"i", PostTextMode::SameLine);

  const std::u16string Expected[] = {u"dbc", u"e", std::u16string(80, u'f'), u"g", u"hi"};
  for (size_t Line = 0; Line < std::size(Expected); ++Line) EXPECT_EQ(Row(FirstRow + Line), Expected[Line]);
  EXPECT_EQ(Console().Cells[FirstRow + 4][1].Attribute, 0x1F);
  size_t Column = 0, CursorRow = 0;
  gPostManager.GetPostCursor(&Column, &CursorRow);
  EXPECT_TRUE(Column == 2 && CursorRow == FirstRow + 4);
  EXPECT_EQ(gPostManager.SetPostCursor(0, 31), EFI_UNSUPPORTED);

  gPostScreenActive = false;
  EXPECT_EQ(gPostManager.DisplayPostMessage(u"x"), EFI_UNSUPPORTED);
}

TEST(MessageWindow, EarlyMessagesAppearBelowTheSmallLogoAndScrollThere) {
  StartDriver(LogoMode::Fitted);
  for (int Line = 0; Line < 10; ++Line) gPostManager.DisplayPostMessage(Format(u"line %d", Line).c_str());
  Host::AnnounceConsoles();
  for (int Line = 10; Line < 30; ++Line) gPostManager.DisplayPostMessage(Format(u"line %d", Line).c_str());
  EXPECT_FALSE(Console().Shows("line"));

  ASSERT_EQ(gPostManager.SwitchToPostScreen(), EFI_SUCCESS);
  EXPECT_THAT((std::array{Row(FirstRow - 1), Row(FirstRow), Row(24)}), ElementsAre(u"", u"line 9", u"line 29"));
  gPostManager.DisplayPostMessage(u"two\nmore");
  EXPECT_THAT((std::array{Row(FirstRow), Row(23), Row(24)}), ElementsAre(u"line 11", u"two", u"more"));
  EXPECT_EQ(gPostManager.SwitchToPostScreen(), EFI_UNSUPPORTED);
}

TEST(MessageWindow, TextOnTheSameLineAfterAFullWindowScrollsIntoIt) {
  StartPost();
  for (int Line = 0; Line < 30; ++Line) gPostManager.DisplayPostMessage(Format(u"line %d", Line).c_str());
  gPostManager.DisplayPostText(u"tail", PostTextMode::SameLine);
  gPostManager.DisplayPostText(u"!", PostTextMode::SameLine);
  EXPECT_THAT((std::array{Row(23), Row(24)}), ElementsAre(u"line 29", u"tail!"));
}

TEST(PostDialogs, AMessageBoxKeepsItsKeysFromTheHotKeyTimerAndLeavesNoTrace) {
  StartPost();
  gPostManager.DisplayPostMessage(u"before");
  const std::string Before = Console().Text();
  for (int Time = 0; Time < 2; ++Time) {
    uint8_t Button = 9;
    Cpu().Start([&] { gPostManager.ShowPostMessageBox(u"Title", u"Question?", MessageBoxType::YesNo, &Button); });
    EXPECT_TRUE(Console().Shows("Question?"));
    for (int Press = 0; Press < 20; ++Press) Keyboard().Press(SCAN_DELETE);
    Keyboard().Press(SCAN_RIGHT);
    Keyboard().Press(u'\r');
    ASSERT_TRUE(Cpu().RunToEnd());
    EXPECT_EQ(Button, 1);
    EXPECT_EQ(Console().Text(), Before);
  }
  EXPECT_FALSE(gEnterSetupRequest);
}

TEST(PostDialogs, TheExtendedBoxEndsOnAButtonAHotKeyOrAnyKey) {
  StartPost();
  static const EFI_STRING_ID Options[] = {Str::Ok, Str::Yes, Str::No, Str::Cancel, Str::Ok};
  static const POST_HOT_KEY HotKeys[] = {{SCAN_F1, 0, 0}, {SCAN_ESC, 0, 0}};
  uint8_t Button = 9;
  POST_HOT_KEY Key{};
  const auto Show = [&](uint8_t Type, size_t OptionCount, size_t HotKeyCount) {
    return gPostManager.ShowPostMessageBoxEx(u"T", u"M", u"Legend", 0, Type, Options, OptionCount, HotKeys, HotKeyCount,
                                             &Button, &Key);
  };
  EXPECT_EQ(Show(MessageBoxType::Options, 5, 0), EFI_UNSUPPORTED);
  EXPECT_EQ(Show(MessageBoxType::Options, 0, 0), EFI_INVALID_PARAMETER);

  Cpu().Start([&] { Show(MessageBoxType::NoButtons, 0, 0); });
  Keyboard().Press(u'x');
  ASSERT_TRUE(Cpu().RunToEnd());

  Cpu().Start([&] { Show(MessageBoxType::NoButtons, 0, 2); });
  Keyboard().Press(SCAN_F1, EFI_LEFT_ALT_PRESSED);
  EXPECT_TRUE(Cpu().IsRunning());
  Keyboard().Press(SCAN_ESC);
  ASSERT_TRUE(Cpu().RunToEnd());
  EXPECT_EQ(Key.ScanCode, SCAN_ESC);

  Cpu().Start([&] { Show(MessageBoxType::Options, 4, 0); });
  for (int Press = 0; Press < 4; ++Press) Keyboard().Press(SCAN_RIGHT);
  Keyboard().Press(u'\r');
  ASSERT_TRUE(Cpu().RunToEnd());
  EXPECT_EQ(Button, 3);
}

TEST(PostDialogs, InfoAndProgressBoxesDoNotBlock) {
  StartPost();
  EFI_EVENT Timer = nullptr;
  EXPECT_EQ(gPostManager.ShowPostInfoBox(u"T", u"First", 1, &Timer), EFI_SUCCESS);
  EXPECT_EQ(gPostManager.ShowPostInfoBox(u"T", u"Second", 2, &Timer), EFI_SUCCESS);
  EXPECT_TRUE(Timer && Console().Shows("Second"));
  Cpu().RunFor(3s);

  using enum ProgressBoxAction;
  void* Box = nullptr;
  POST_HOT_KEY Key{};
  EXPECT_EQ(gPostManager.ShowPostProgressBox(Update, nullptr, nullptr, nullptr, 1, &Box, &Key), EFI_UNSUPPORTED);
  gPostManager.ShowPostProgressBox(Open, u"T", u"Reading the drive", u"Legend", 0, &Box, nullptr);
  Keyboard().Queue({SCAN_ESC, 0});
  gPostManager.ShowPostProgressBox(Update, nullptr, u"Writing", nullptr, 50, &Box, &Key);
  EXPECT_TRUE(Console().Shows("50%") && Console().Shows("Writing") && Console().Shows("Legend"));
  EXPECT_EQ(Key.ScanCode, SCAN_ESC);
  EXPECT_EQ(gPostManager.ShowPostProgressBox(Close, nullptr, nullptr, nullptr, 0, &Box, nullptr), EFI_SUCCESS);
}

TEST(PostDialogs, AnInfoBoxIsTakenAwayByTheFlowOnceItsTimeIsUp) {
  StartPost();
  gPostStatus = PostStatus::GraphicalSetup;  // Where closing the box puts back what was under it.
  EFI_EVENT Timer = nullptr;
  ASSERT_EQ(gPostManager.ShowPostInfoBox(u"T", u"Parsing", 1, &Timer), EFI_SUCCESS);
  FlushTextScreen();
  Cpu().RunFor(2s);
  EXPECT_TRUE(Console().Shows("Parsing"));
  PollHotKeysNow();
  EXPECT_FALSE(Console().Shows("Parsing"));
}

class PopupMenu : public testing::Test {
 protected:
  void SetUp() override {
    StartPost();
    gPostStatus = PostStatus::WaitingForHotKeys;
  }

  void Open(uint16_t Start) {
    mSelection = Start;
    Cpu().Start(
        [this] { mStatus = gPostManager.ShowPostPopupMenu(nullptr, 0, 0, mItems.data(), mItems.size(), &mSelection); });
  }

  std::vector<POPUP_MENU_ITEM> mItems;
  uint16_t mSelection = 0;
  EFI_STATUS mStatus = EFI_NOT_STARTED;
};

TEST_F(PopupMenu, ReportsTheCallersIndexesThoughItemsAreUnlistedOrAlike) {
  const EFI_STRING_ID Same = NewText(u"Same");
  mItems = {{.StringId = POPUP_MENU_ITEM::Unlisted, .UnicodeChar = u'u'},
            {.StringId = NewText(u"Grey"), .ItemKind = PopupItemKind::Disabled},
            {.StringId = Same},
            {.StringId = Same}};
  Open(1);
  EXPECT_EQ(mItems[0].ItemKind, PopupItemKind::HotKeyOnly);
  Keyboard().Press(SCAN_DOWN);
  Keyboard().Press(u'\r');
  EXPECT_TRUE(mStatus == EFI_SUCCESS && mSelection == 3);
  Open(3);
  Keyboard().Press(u'u');
  EXPECT_TRUE(mStatus == EFI_SUCCESS && mSelection == 0);
  Open(99);
  Keyboard().Press(SCAN_ESC);
  EXPECT_EQ(mStatus, EFI_ABORTED);

  mItems.resize(2);
  Open(0);
  EXPECT_EQ(mStatus, EFI_UNSUPPORTED);
}

TEST_F(PopupMenu, ACallbackMayChangeTheItemsAndAHiddenItemReplacesEscape) {
  constexpr auto Swap = Service<[](void* Context, void*, uint16_t* Index, POST_HOT_KEY*) {
    auto* Items = static_cast<POPUP_MENU_ITEM*>(Context);
    Items[*Index].ItemKind = PopupItemKind::Disabled;
    Items[1].ItemKind = PopupItemKind::Normal;
  }>;
  mItems = {{.StringId = NewText(u"Unlock"), .ItemCallback = Swap},
            {.StringId = NewText(u"Secret"), .ItemKind = PopupItemKind::HotKeyOnly},
            {.StringId = NewText(u"Cancel"), .ScanCode = SCAN_F4, .ItemKind = PopupItemKind::Hidden}};
  mItems[0].ItemContext = mItems.data();
  Open(0);
  EXPECT_FALSE(Console().Shows("Secret"));
  Keyboard().Press(u'\r');
  Keyboard().Press(SCAN_ESC);
  EXPECT_TRUE(Cpu().IsRunning() && Console().Shows("Secret") && mSelection == 1);
  Keyboard().Press(SCAN_F4);
  EXPECT_EQ(mStatus, EFI_ABORTED);
  EXPECT_FALSE(Console().Shows("Unlock"));
}

// The console's cells lie in the middle of the screen.
struct Cell {
  int Column, Row;
};

std::optional<Cell> FindConsoleText(std::u16string_view Text) {
  for (size_t Row = 0; Row < Console().Cells.size(); ++Row) {
    if (const size_t Column = Console().Row(Row).find(Text); Column != Text.npos) return Cell{int(Column), int(Row)};
  }
  return std::nullopt;
}

void PointAtCell(int Column, int Row) {
  size_t Columns = 0, Rows = 0;
  gST->ConOut->QueryMode(gST->ConOut, gST->ConOut->Mode->Mode, &Columns, &Rows);
  const int Left = (int(Screen().Width()) - int(Columns) * 8) / 2, Top = (int(Screen().Height()) - int(Rows) * 19) / 2;
  Host::Pointer().MoveTo(Left + Column * 8 + 4, Top + Row * 19 + 9);
}

void ClickCell(int Column, int Row) {
  PointAtCell(Column, Row);
  Host::Pointer().Press();
  Host::Pointer().Release();
  Cpu().RunFor(300ms);
}

TEST(ActionReader, TurnsThePointersButtonsIntoClicksOnTheCellsBelowIt) {
  using Button = Host::PointerDevice::Input;
  StartPost();
  TuiActionReader Reader;
  const auto Next = [&]() -> std::optional<CLICK_RECORD> {
    for (int Try = 0; Try < 3; ++Try) {
      if (Reader.ReadNextAction() && Reader.IsClick()) return Reader.Click;
    }
    return std::nullopt;
  };
  const auto Code = [&] {
    const auto Click = Next();
    return Click ? std::optional{Click->Code} : std::nullopt;
  };
  PointAtCell(7, 3);
  Host::Pointer().Press(Button::RightButton);
  const auto Right = Next();
  ASSERT_TRUE(Right);
  EXPECT_EQ(std::tuple(Right->Column, Right->Row, Right->Code), std::tuple(7u, 3u, ClickCode::RightClick));
  Host::Pointer().Release();
  EXPECT_EQ(Code(), std::nullopt);

  using enum ClickCode;
  const ClickCode Wanted[] = {LeftDown, LeftClick, LeftDown, DoubleClick, LeftDown, LeftClick};
  for (const ClickCode Expected : Wanted) {
    if (Expected == LeftDown) Host::Pointer().Press();
    if (Expected != LeftDown) Host::Pointer().Release();
    EXPECT_EQ(Code(), Expected);
  }
  Host::Pointer().MoveTo(0, 0);  // Beside the console's cells: on the nearest one.
  Host::Pointer().Press();
  const auto Beside = Next();
  ASSERT_TRUE(Beside);
  EXPECT_EQ(std::pair(Beside->Column, Beside->Row), std::pair(0u, 0u));
}

TEST_F(PopupMenu, UnderTheGraphicalSetupAClickBesideTheMenuIsEscape) {
  mItems = {{.StringId = NewText(u"First")}, {.StringId = NewText(u"Second")}};
  for (const PostStatus Status : {PostStatus::WaitingForHotKeys, PostStatus::GraphicalSetup}) {
    gPostStatus = Status;
    Open(0);
    Cpu().RunFor(100ms);
    const auto Row = FindConsoleText(u"Second")->Row;
    ClickCell(0, 0);
    EXPECT_EQ(Cpu().IsRunning(), Status != PostStatus::GraphicalSetup);
    if (!Cpu().IsRunning()) {
      EXPECT_EQ(mStatus, EFI_ABORTED);
      continue;
    }
    ClickCell(FindConsoleText(u"Second")->Column, Row);
    EXPECT_TRUE(Cpu().IsRunning());
    Keyboard().Press(SCAN_ESC);
  }
}

TEST(InputBox, FieldsFilterLettersAndDigitsButNotPunctuation) {
  StartPost();
  char16_t Number[5] = u"1", Checked[4] = u"", Wide[256] = u"";
  INPUT_BOX_ITEM Items[] = {{NewText(u"Number"), 4, InputCharClass::Digits, false, Number},
                            {NewText(u"Checked"), 3, InputCharClass::Validated, false, Checked},
                            {NewText(u"Wide"), 255, InputCharClass::Any, false, Wide}};
  constexpr auto NoRepeats = Service<[](size_t, char16_t Character, const char16_t* Text) {
    return std::u16string_view{Text}.find(Character) == std::u16string_view::npos;
  }>;
  const auto Show = [&](uint16_t Count) {
    return gPostManager.ShowPostInputBox(gEngineHiiHandle, InvalidStringId, Items, Count, NoRepeats);
  };
  EXPECT_EQ(Show(3), EFI_UNSUPPORTED);

  Cpu().Start([&] { EXPECT_EQ(Show(2), EFI_SUCCESS); });
  Keyboard().Type(u"a2-!3\b");
  const auto Prompt = FindConsoleText(u"Number");
  ASSERT_TRUE(Prompt);
  EXPECT_EQ(Console().Cells[Prompt->Row][Prompt->Column].Attribute, EFI_WHITE);
  EXPECT_TRUE(gST->ConOut->Mode->CursorVisible);
  Keyboard().Type(u"\t\u65E5\u672C");
  EXPECT_FALSE(gST->ConOut->Mode->CursorVisible) << "The text runs past the field";
  Keyboard().Type(u"\b\baabcd");
  EXPECT_TRUE(Console().Shows("Number  [12! ]"));
  Keyboard().Press(SCAN_HOME);
  Keyboard().Type(u"45\r\r");
  ASSERT_TRUE(Cpu().RunToEnd());
  EXPECT_EQ(std::u16string{Number}, u"12!4");
  EXPECT_EQ(std::u16string{Checked}, u"abc");
  EXPECT_FALSE(Console().Shows("Number"));
}

template <typename... Parameters>
void ExpectForwarded(EFI_STATUS(EFIAPI* Operation)(Parameters...), EFI_STATUS(EFIAPI*& Slot)(Parameters...)) {
  Slot = Service<[](Parameters...) { return EFI_TIMEOUT; }>;
  EXPECT_EQ(Operation(Parameters{}...), EFI_TIMEOUT);
}

TEST(DisplayOverride, IsHandedTheStateAndTakesOverDialogsAndStatus) {
  static std::vector<int> Calls;
  static POST_FLAGS* Flags;
  static POST_DISPLAY_OVERRIDE_PROTOCOL Override{
      .GetPostStatus = Service<[](void*, void*, void*, void*) { return 42u; }>,
      .Initialize = Service<[](EFI_HANDLE, EFI_SYSTEM_TABLE*) { return Calls.push_back(-1), EFI_SUCCESS; }>,
      .ShareVariable = Service<[](SharedPostVariable Id, size_t, void*, void* Second) {
        if (Id == SharedPostVariable::PostFlags) Flags = static_cast<POST_FLAGS*>(Second);
        return Calls.push_back(static_cast<int>(Id)), EFI_SUCCESS;
      }>};
  StartPost();
  InstallOnNewHandle(Override);

  gPostStatus = PostStatus::WaitingForHotKeys;
  ExpectForwarded(gPostManager.ShowPostMessageBox, Override.ShowMessageBox);
  EXPECT_THAT(Calls, ElementsAre(0, 3, 4, 5, 6, 7, 8, 9, 12, 13, -1));
  ExpectForwarded(gPostManager.ShowPostMessageBoxEx, Override.ShowMessageBoxEx);
  ExpectForwarded(gPostManager.ShowPostInfoBox, Override.ShowInfoBox);
  ExpectForwarded(gPostManager.ShowPostProgressBox, Override.ShowProgressBox);
  ExpectForwarded(gPostManager.ShowPostPopupMenu, Override.ShowPopupMenu);
  ExpectForwarded(gPostManager.ShowPostInputBox, Override.ShowInputBox);
  ExpectForwarded(gPostManager.StartPostProgressBar, Override.StartProgressBar);
  ExpectForwarded(gPostManager.StepPostProgressBar, Override.StepProgressBar);
  EXPECT_EQ(gPostManager.GetPostStatus(nullptr, nullptr, nullptr, nullptr), 3u);
  Flags->OverrideOwnsStatus = true;
  EXPECT_EQ(gPostManager.GetPostStatus(nullptr, nullptr, nullptr, nullptr), 42u);
}

}  // namespace
