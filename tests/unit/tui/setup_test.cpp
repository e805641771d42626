// The text-mode setup, over the board's forms and those of the workbench driver.
#include <random>

#include "engine/hooks.h"
#include "engine/state.h"
#include "engine/strings/hii_protocols.h"
#include "engine/strings/weekday.h"
#include "platform/protocols/setup_forms.h"
#include "platform/uefi/text/print.h"
#include "resources/string_ids.h"
#include "tests/host/service.h"
#include "tests/support/ifr_builder.h"
#include "tests/support/loaded_setup.h"
#include "tests/support/sample_options.h"
#include "tests/support/workbench.h"
#include "tests/unit/tui/text_mode_test.h"
#include "tui/controls/setup_control.h"
#include "tui/controls/tab_bar.h"
#include "tui/setup/application.h"
#include "tui/setup/control_map.h"
#include "tui/setup/layout.h"

namespace Host {
namespace {

using namespace Ifr;
using Speed = Workbench::BenchLayout::SpeedOption;

#define EXPECT_SHOWN(Wanted) EXPECT_TRUE(Console().Shows(Wanted)) << Console().Text()
#define EXPECT_NOT_SHOWN(Wanted) EXPECT_FALSE(Console().Shows(Wanted)) << Console().Text()

class TextSetup : public TextModeTest {
 protected:
  void Start(int Columns = 100, int Rows = 31) {
    mDriver.Publish();
    ASSERT_TRUE(LoadSetupForTextMode());
    SetTextScreenSize(Columns, Rows);
    SetTextModeAndLayout();
    Cpu().Start([] { TuiApplication{}.Run(); });
  }

  void Open(const EFI_GUID& FormSet, uint16_t FormId) {
    gTuiApplication->OpenPage(FindPageByGuidAndForm(FormSet, FormId)->PageIndex);
    Cpu().RunFor(200ms);
  }

  void StartOnWorkbench() {
    Start();
    Open(MainFormSetGuid, SetupForm::Advanced);
    Focus(u"Workbench");
    Keys(u"\r");
  }

  static bool HasFocus(std::u16string_view Prompt) {
    return ColorsOf(Prompt) == (TextColor::White | TextColor::OnLightGray);
  }

  static void Focus(std::u16string_view Prompt) {
    for (int Tries = 0; Tries < 60 && !HasFocus(Prompt); ++Tries) Keys(u"↓");
    ASSERT_TRUE(HasFocus(Prompt)) << ToUtf8(Prompt) << '\n' << Console().Text();
  }

  // What stands to the right of the prompt in the main frame.
  static std::string ValueOf(std::u16string_view Prompt) {
    const auto Place = FindOnConsole(Prompt);
    if (!Place) return "(no such row)";
    auto Value = Console().Row(Place->Row).substr(Place->Column + gPromptWidth, 24);
    return ToUtf8(Value.erase(Value.find_last_not_of(u' ') + 1));
  }

  Workbench::Driver mDriver;
};

// A row whose text is missing: a link to another page or a text is not drawn; a label shows a blank.
TEST_F(TextModeTest, RowsWithoutTheirTextsAreNotDrawn) {
  const EFI_STRING_ID Absent = 0xFFF0, Present = Str::Ok;
  const struct {
    CONTROL_TYPE Type;
    Code Opcode;
    EFI_STATUS Drawn;
  } Cases[] = {
      {CONTROL_TYPE_SUBMENU, Ask(IfrOp::Ref, {.Prompt = Absent}, U16{1}), EFI_OUT_OF_RESOURCES},
      {CONTROL_TYPE_SUBMENU, Ask(IfrOp::Ref, {.Prompt = Present}, U16{1}), EFI_SUCCESS},
      {CONTROL_TYPE_TEXT, Op(IfrOp::Text, Present, U16{0}, Absent), EFI_OUT_OF_RESOURCES},
      {CONTROL_TYPE_TEXT, Op(IfrOp::Text, Absent, U16{0}, U16{0}), EFI_OUT_OF_RESOURCES},
      {CONTROL_TYPE_TEXT, Op(IfrOp::Text, Present, U16{0}, U16{0}), EFI_SUCCESS},
      {CONTROL_TYPE_LABEL, Op(IfrOp::Text, Absent, U16{0}, U16{0}), EFI_SUCCESS},
  };
  SetTextModeAndLayout();
  for (const auto& Case : Cases) {
    Bytes Opcode = Case.Opcode;
    const CONTROL_RECORD Record{.HiiHandle = gEngineHiiHandle,
                                .Type = Case.Type,
                                .Flags = CONTROL_FLAG_VISIBLE,
                                .Question = reinterpret_cast<EFI_IFR_OP_HEADER*>(Opcode.data())};
    const auto Control = CreateSetupControl(Record);
    ASSERT_TRUE(Control);
    ASSERT_EQ(Control->Initialize(Record), EFI_SUCCESS);
    Control->SetPosition(4, 4);
    Control->SetDimensions(40, 1);
    EXPECT_EQ(Control->Draw(), Case.Drawn) << Case.Type;
  }
}

// A missing weekday name leaves a blank. A typed digit answers with the control's Draw, which the graphical setup
// turns off.
TEST_F(TextModeTest, ADateShowsABlankForAMissingWeekdayAndATypedDigitAnswersWithItsDraw) {
  static constexpr EFI_TIME Leap{2024, 2, 29};
  ASSERT_EQ(Clock().SetCalendar(Leap), EFI_SUCCESS);
  static const auto GetString = gHiiString->GetString;
  gHiiString->GetString = Service<[](EFI_HII_STRING_PROTOCOL* This, const char* Language, EFI_HII_HANDLE Handle,
                                     EFI_STRING_ID Id, char16_t* Text, size_t* Size, void** Font) {
    if (Id == GetWeekdayStringId(Leap)) return EFI_NOT_FOUND;
    return GetString(This, Language, Handle, Id, Text, Size, Font);
  }>;
  SetTextModeAndLayout();
  Bytes Opcode = Ask(IfrOp::Date, {.Prompt = Str::Ok}, IfrClockStorage::Clock);
  const CONTROL_RECORD Record{.HiiHandle = gEngineHiiHandle,
                              .Type = CONTROL_TYPE_DATE,
                              .Flags = CONTROL_FLAG_VISIBLE,
                              .Question = reinterpret_cast<EFI_IFR_OP_HEADER*>(Opcode.data())};
  const auto Date = CreateSetupControl(Record);
  ASSERT_EQ(Date->Initialize(Record), EFI_SUCCESS);
  Date->SetPosition(1, 4);
  Date->SetDimensions(60, 1);
  ASSERT_EQ(Date->SetFocus(true), EFI_SUCCESS);

  TUI_ACTION Digit = TUI_ACTION::ForKey(SCAN_NULL, u'7');
  EXPECT_EQ(Date->HandleAction(Digit), EFI_SUCCESS);
  FlushTextScreen();
  EXPECT_NE(Console().Row(4).find(u"[  27/29/2024]"), std::u16string::npos) << Console().Text();
  gTextControlHandlersReplaced = true;
  EXPECT_EQ(Date->HandleAction(Digit), EFI_UNSUPPORTED);
}

class TextSetupAtSize : public TextSetup, public testing::WithParamInterface<std::pair<int, int>> {};
INSTANTIATE_TEST_SUITE_P(Both, TextSetupAtSize, testing::Values(std::pair{100, 31}, std::pair{80, 25}));

TEST_P(TextSetupAtSize, TabsSubmenusAndTheWayBack) {
  Start(GetParam().first, GetParam().second);
  Keys(u"←");
  EXPECT_SHOWN("Save Changes & Reset");
  Keys(u"→→→→");
  EXPECT_EQ(ColorsOf(u" Advanced "), TextColor::Blue | TextColor::OnLightGray);
  EXPECT_SHOWN("The processor's");

  Keys(u"\r→");
  EXPECT_SHOWN("Virtualization");
  EXPECT_NOT_SHOWN("Pinboard");
  Keys(u"\x1B");
  EXPECT_TRUE(HasFocus(u"CPU Configuration"));

  Keys(u"\x1B→\r");
  EXPECT_NOT_SHOWN("Quit without saving?");
  Keys(u"\x1B\r");
  EXPECT_TRUE(Cpu().RunToEnd());
}

TEST_P(TextSetupAtSize, TheFocusSkipsHiddenAndGrayedRowsAndScrolls) {
  Start(GetParam().first, GetParam().second);
  Open(Workbench::FormSetGuid, Workbench::FormId::Top);
  EXPECT_SHOWN("A signed byte.");
  EXPECT_NOT_SHOWN("Brightness");
  EXPECT_EQ(ColorsOf(u"Blink"), TextColor::DarkGray | TextColor::OnLightGray);
  Focus(u"Lamp");
  Keys(u"↓");
  EXPECT_TRUE(HasFocus(u"Label"));
  Keys(u"↑+↓");
  EXPECT_TRUE(HasFocus(u"Brightness"));

  Focus(u"Long List");
  const int Rows = GetParam().first == 100 ? 26 : 20;  // As many as the main frame has rows.
  Keys(u'\r' + std::u16string(Rows, u'↓'));
  EXPECT_NOT_SHOWN("Row 01");
  EXPECT_SHOWN("Row 02");
  EXPECT_SHOWN("▲");
  EXPECT_TRUE(HasFocus(Format(u"Row %02d", Rows + 1)));
  for (const auto& [Key, Row] : {std::pair{SCAN_END, u"Row 30"},
                                 {SCAN_DOWN, u"Row 01"},
                                 {SCAN_UP, u"Row 30"},
                                 {SCAN_PAGE_UP, u"Row 01"},
                                 {SCAN_PAGE_DOWN, u"Row 30"},
                                 {SCAN_HOME, u"Row 01"}}) {
    Keyboard().Press(Key);
    EXPECT_TRUE(HasFocus(Row)) << Key << '\n' << Console().Text();
  }
}

TEST_F(TextSetup, NumericsKeepToTheirRangeAndBase) {
  const struct {
    const char16_t* Prompt;
    const char16_t* Script;
    const char* Shown;
  } Steps[] = {
      {u"Offset", u"-", "-1"},        {u"Offset", u"\b\b-128\r-", "-128"},
      {u"Offset", u"+", "-127"},      {u"Offset", u"1a0\r+", "10"},
      {u"Offset", u"\b\b\r", "-128"}, {u"Offset", u"7↓", "7"},
      {u"Mask", u"-", "0"},           {u"Mask", u"gFFFFFFFFffffffe8\r++", "fffffffffffffff8"},
  };
  StartOnWorkbench();
  for (const auto& [Prompt, Script, Shown] : Steps) {
    Focus(Prompt);
    Keys(Script);
    EXPECT_EQ(ValueOf(Prompt), Shown) << ToUtf8(Script);
  }

  // Cut down to the question's width, both would be in range.
  for (const auto& [Prompt, Script] : {std::pair{u"Offset", u"261\r"}, {u"Mask", u"10000000000000001\r"}}) {
    Focus(Prompt);
    Keys(Script);
    EXPECT_SHOWN("Invalid Input Range");
    Keys(u"\r");
  }
  EXPECT_EQ(mDriver.Edited().Offset, 7);
  EXPECT_EQ(mDriver.Edited().Mask, 0xFFFFFFFFFFFFFFF8);
  EXPECT_FALSE(gResetRequired);
}

TEST_F(TextSetup, AOneOfIsRepairedEditedAndRefusedAtItsFullWidth) {
  mDriver.Stored.Speed = Speed{0x30002};
  StartOnWorkbench();
  EXPECT_EQ(mDriver.Edited().Speed, Speed::Fast);

  Focus(u"Speed");
  Keys(u"\r↑\x1B");
  EXPECT_EQ(ValueOf(u"Speed"), "[Fast]");
  Keys(u"\r↑\r");
  EXPECT_EQ(mDriver.Edited().Speed, Speed::Slow);
  EXPECT_TRUE(gResetRequired);

  mDriver.OnCallback = [](EFI_BROWSER_ACTION) { return EFI_ACCESS_DENIED; };
  Keys(u"+");
  EXPECT_EQ(ValueOf(u"Speed"), "[Slow]");
}

TEST_F(TextSetup, StringsOrderedListsAndTheResetButton) {
  StartOnWorkbench();
  Focus(u"Label");
  Keys(u"\rab\x1B");
  EXPECT_NOT_SHOWN("Invalid Input Range");
  Keys(u"\rab\r");
  EXPECT_SHOWN("Invalid Input Range");
  Keys(u"\r\rfull nameX\r");
  EXPECT_EQ(ValueOf(u"Label"), "full nam");

  Focus(u"Order");
  Keys(u"\r+--↑+\x1B");
  EXPECT_EQ(std::to_array(mDriver.Edited().Order), (std::array<uint8_t, 3>{3, 2, 1}));
  EXPECT_EQ(ValueOf(u"Order"), "[Blue]");

  Focus(u"Lamp");
  Keys(u"+");
  EXPECT_EQ(mDriver.Edited().Lamp, 1);
  Focus(u"Start Over");
  Keys(u"\r");
  EXPECT_EQ(mDriver.Edited().Lamp, 0);
}

TEST_F(TextSetup, AFailingCheckHoldsTheUserOnThePage) {
  StartOnWorkbench();
  Focus(u"Checked");
  Keys(u"\r+");
  for (const char16_t* Key : {u"↓", u"\x1B"}) {
    Keys(Key);
    EXPECT_SHOWN("That cannot be.");
    Keys(u"\r");
    EXPECT_TRUE(HasFocus(u"Faulty"));
  }
  Keys(u"+\x1B");
  EXPECT_SHOWN("Long List");
}

TEST_F(TextSetup, TheDateAndTheTimeEditTheClock) {
  const struct {
    EFI_TIME Before;
    const char16_t* Prompt;
    const char16_t* Script;
    const char* Shown;
  } Cases[] = {
      {{2024, 2, 29, 10, 59}, u"System Time", u"\t+", "[10:00:"},
      {{2024, 2, 29, 0, 5}, u"System Time", u"-", "[23:05:"},
      {{2024, 2, 29, 0, 5}, u"System Time", u"117\r9\x1B", "[17:05:"},
      {{2024, 1, 31}, u"System Date", u"+", "[Thursday 02/01/2024]"},
      {{2024, 3, 31}, u"System Date", u"-", "[Thursday 02/29/2024]"},
      {{2024, 3, 31}, u"System Date", u"23\t", "[Sunday 03/31/2024]"},
      {{2024, 1, 1}, u"System Date", u"\t\t2000\t", "[Saturday 01/01/2000]"},
      {{2099, 12, 31}, u"System Date", u"\t\t+", "[Thursday 12/31/2099]"},
  };
  Start();
  Keys(u"→");
  for (const auto& [Before, Prompt, Script, Shown] : Cases) {
    Focus(u"System Language");
    ASSERT_EQ(Clock().SetCalendar(Before), EFI_SUCCESS);
    Focus(Prompt);
    Keys(Script);
    Focus(u"System Language");  // From here on the row shows the clock, not what was typed.
    EXPECT_TRUE(ValueOf(Prompt).starts_with(Shown)) << ValueOf(Prompt) << " for " << Shown;
  }
}

TEST_F(TextSetup, OnceTheGraphicalSetupHasStartedOnlyTheTimeStillEdits) {
  StartOnWorkbench();
  CallHook(HOOK_PREPARE_SETUP_PAGES);
  Keys(u"5\r+");
  EXPECT_EQ(mDriver.Edited().Offset, 0);

  Open(MainFormSetGuid, SetupForm::Main);
  Focus(u"System Time");
  Keys(u"21\r");
  EXPECT_EQ(Clock().Calendar().Hour, 21);
}

TEST_F(TextSetup, PlusAndMinusMoveABootOption) {
  SampleOptions Options{{u"First"}, {u"Second"}, {u"Unseen", LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN}};
  Start();
  Open(MainFormSetGuid, SetupForm::Boot);
  Focus(u"Boot Option #2");
  Keys(u"-");
  EXPECT_EQ(GetCachedBootOrder(), (OptionOrder{0, 1, 2}));
  Keys(u"+");
  EXPECT_EQ(GetCachedBootOrder(), (OptionOrder{1, 0, 2}));
  EXPECT_EQ(ValueOf(u"Boot Option #1"), "[Second]");

  Focus(u"► First");
  Keys(u"\r");
  EXPECT_EQ(Options.Started, std::vector<uint16_t>{0});
  EXPECT_SHOWN("Boot Override");
}

TEST_F(TextSetup, TheExitPageCommandsAskInTextBoxes) {
  StartOnWorkbench();
  Focus(u"Lamp");
  Keys(u"+");
  Open(MainFormSetGuid, SetupForm::Exit);
  Focus(u"Save Changes  ");  // Not "Save Changes & Reset".
  Keys(u"\r");
  EXPECT_SHOWN("Save configuration?");
  Keys(u"\r");
  EXPECT_EQ(mDriver.Stored.Lamp, 1);
  EXPECT_TRUE(gChangesSaved && Cpu().IsRunning());

  Focus(u"Discard Changes & Exit");
  Keys(u"\r");
  EXPECT_SHOWN("Quit without saving?");
  Keys(u"\r");
  EXPECT_TRUE(Cpu().RunToEnd());
}

TEST_F(TextSetup, AClickOnTheKeyHelpSaves) {
  StartOnWorkbench();
  Keys(u"+");
  const auto Line = FindOnConsole(u"F4: Save & Exit").value();
  gTuiApplication->ExitRequested = true;
  ASSERT_TRUE(Cpu().RunToEnd());

  bool Left = false;
  Cpu().Start([&] {
    TuiApplication Application;
    TUI_ACTION Click{.Kind = ActionKind::Click,
                     .Click = {uint32_t(Line.Row), uint32_t(Line.Column), ClickCode::LeftClick}};
    Application.HandleAction(Click);
    Left = Application.ExitRequested;
  });
  Keys(u"\r");
  EXPECT_TRUE(Left && gChangesSaved);
  EXPECT_EQ(mDriver.Stored.Offset, 1);
}

// A serial terminal has no pointer: its function keys do what the key help's lines do, and F10 saves as F4 does.
TEST_F(TextSetup, TheFunctionKeysOfTheKeyHelpWork) {
  for (const auto Key : {SCAN_F4, SCAN_F10}) {
    StartOnWorkbench();
    const Speed Before = mDriver.Stored.Speed;
    Focus(u"Speed");
    Keys(u"+");
    Keyboard().Press(Key);
    Cpu().RunFor(200ms);
    EXPECT_SHOWN("Save & Exit Setup");
    Keys(u"\r");
    ASSERT_TRUE(Cpu().RunToEnd());
    EXPECT_TRUE(gChangesSaved);
    EXPECT_NE(mDriver.Stored.Speed, Before);
    gChangesSaved = false;
  }
  StartOnWorkbench();
  Keyboard().Press(SCAN_F1);
  Cpu().RunFor(200ms);
  EXPECT_SHOWN("General Help");
}

// The main area's click handler sees a right click before the page, which would take it for ESC and go back.
TEST_F(TextSetup, ARightClickAsksToQuitEvenBelowTheTopLevel) {
  StartOnWorkbench();
  const uint16_t Workbench = gCurrentPageIndex;
  gTuiApplication->ExitRequested = true;
  ASSERT_TRUE(Cpu().RunToEnd());

  Cpu().Start([&] {
    TuiApplication Application;
    Application.OpenPage(Workbench);
    TUI_ACTION Click{.Kind = ActionKind::Click, .Click = {5, 10, ClickCode::RightClick}};
    Application.HandleAction(Click);
  });
  EXPECT_SHOWN("Quit without saving?");
  Keys(u"\x1B");
  ASSERT_TRUE(Cpu().RunToEnd());
  EXPECT_EQ(gCurrentPageIndex, Workbench);
}

TEST_F(TextSetup, ADriverReplacesAndRemovesTheFormsBeingShown) {
  StartOnWorkbench();
  mDriver.OnCallback = [this](EFI_BROWSER_ACTION Action) {
    if (Action == EFI_BROWSER_ACTION_CHANGED) mDriver.Update();
    return EFI_SUCCESS;
  };
  Focus(u"Speed");
  Keys(u"+");
  EXPECT_TRUE(HasFocus(u"Speed"));
  EXPECT_EQ(ValueOf(u"Speed"), "[Slow]");

  Keys(u"\r");
  mDriver.Withdraw();
  Keys(u"↓\x1B");
  EXPECT_SHOWN("CPU Configuration");
  EXPECT_NOT_SHOWN("Workbench");
}

// German titles are too wide for one row of 80 columns.
TEST_F(TextSetup, TabsThatDoNotFitAreShownAScreenfulAtATime) {
  Start(80, 25);
  gPlatformLangCache = "de-DE";
  const auto Bar = [] { return ToUtf8(Console().Row(1)); };
  Keys(u"→");
  EXPECT_TRUE(Bar().starts_with("    Pinnwand  Hauptmenü ")) << Bar();
  EXPECT_TRUE(Bar().ends_with("Werkzeuge     ►")) << Bar();
  EXPECT_EQ(ColorsOf(u" Hauptmenü "), TextColor::Blue | TextColor::OnLightGray);

  Keys(u"←←");
  EXPECT_EQ(Bar().find_last_not_of(' '), Bar().find("Beenden") + std::string_view("Beenden").size() - 1) << Bar();
  EXPECT_TRUE(Bar().starts_with("  ◄ Beenden")) << Bar();
  Keys(u"→");
  EXPECT_EQ(ColorsOf(u" Pinnwand "), TextColor::Blue | TextColor::OnLightGray);
}

TEST_F(TextSetup, ATabWithoutItsTitleLeavesTheBarBlank) {
  Start();
  EXPECT_TRUE(Console().Shows("Advanced"));
  gPageTable[ListTabPages().back()].Title = 0xFFF0;
  Keys(u"←");
  EXPECT_EQ(Console().Row(1).find_first_not_of(u' '), std::u16string::npos) << Console().Text();
}

TEST_F(TextSetup, ALongHelpScrollsLineByLineToItsEnd) {
  Start(80, 25);
  Open(Workbench::FormSetGuid, Workbench::FormId::Top);
  Focus(u"Mask");
  const auto FirstLine = [] {
    const auto Line = ToUtf8(Console().Row(3).substr(54, 20));
    return Line.substr(0, Line.find(" of"));
  };
  EXPECT_EQ(FirstLine(), "Line 1");
  for (const auto& [Script, Shown] : {std::pair{u"m", "Line 2"}, {u"mmmmm", "Line 4"}, {u"k", "Line 3"}}) {
    Keys(Script);
    EXPECT_EQ(FirstLine(), Shown) << ToUtf8(Script);
  }
  EXPECT_SHOWN("Line 11 of the help.");
  Focus(u"Speed");
  EXPECT_NOT_SHOWN("Line 1 of the help.");
}

TEST_P(TextSetupAtSize, SurvivesRandomKeysClicksAndFormChanges) {
  Start(GetParam().first, GetParam().second);
  gTuiApplication->ExitRequested = true;
  ASSERT_TRUE(Cpu().RunToEnd());

  constexpr EFI_INPUT_KEY AllKeys[] = {
      {SCAN_UP},   {SCAN_DOWN}, {SCAN_DOWN}, {SCAN_DOWN}, {SCAN_LEFT}, {SCAN_RIGHT}, {SCAN_PAGE_UP}, {SCAN_PAGE_DOWN},
      {SCAN_HOME}, {SCAN_END},  {SCAN_ESC},  {SCAN_F2},   {SCAN_F10},  {0, u'\r'},   {0, u'\r'},     {0, u'\t'},
      {0, u'\b'},  {0, u'+'},   {0, u'-'},   {0, u'7'},   {0, u'f'},   {0, u'k'},    {0, u'm'}};
  std::mt19937 Random(GetParam().first);
  const auto AnyKey = [&] { return AllKeys[Random() % std::size(AllKeys)]; };

  Cpu().Start([&] {
    TuiApplication Application;
    for (int Step = 0; Step < 1500; ++Step) {
      const EFI_INPUT_KEY Key = AnyKey();
      TUI_ACTION Action = TUI_ACTION::ForKey(Key.ScanCode, Key.UnicodeChar);
      if (Random() % 8 == 0) Action = {.Kind = ActionKind::Tick};
      if (Random() % 8 == 0) {
        Action = {.Kind = ActionKind::Click};
        Action.Click = {uint32_t(Random() % 32), uint32_t(Random() % 101), ClickCode(Random() % 10)};
      }
      if (Random() % 100 == 0) mDriver.HiiHandle ? mDriver.Withdraw() : mDriver.Publish();
      if (Random() % 20 == 0 && !Application.IsPageEditing()) Application.OpenPage(Random() % (gPageTable.size() + 1));
      Application.HandleAction(Action);
      Application.Draw();
    }
  });
  // The dialogs that open on the way read the keyboard.
  for (int Answers = 0; Answers < 20'000 && Cpu().IsRunning(); ++Answers) Keyboard().Strike(AnyKey(), 0);
  EXPECT_FALSE(Cpu().IsRunning());
}

}  // namespace
}  // namespace Host
