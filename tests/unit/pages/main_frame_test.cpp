/*
 * Runs the whole setup interface in its main frame: tabs, sub-pages, help line, footer, edits,
 * boot rows and forms that drivers publish while setup is open. Most tests enter setup, send keys
 * or clicks, let the pages settle, and then read back the focused row, the shown texts or the row
 * values. Sample drivers keep their own store, which a test can change behind setup's back to see
 * when a row is read again. Two tests reach into the frame's tree and the page table, and the
 * parameterized one breaks the loading of the forms to check the error message.
 */
#include "gui/pages/screens/main_frame.h"
#include "board/forms/stores.h"
#include "boot/front_end.h"
#include "boot/post/boot_flow.h"
#include "boot/post/post_state.h"
#include "boot/setup/control_lists.h"
#include "engine/boot_manager.h"
#include "engine/forms/opcodes.h"
#include "engine/state.h"
#include "gui/pages/questions/question_edit.h"
#include "gui/pages/screens/page_bodies.h"
#include "gui/pages/screens/page_tabs.h"
#include "platform/protocols/board/hardware_monitor.h"
#include "platform/protocols/board/monitor_override.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/text/print.h"
#include "tests/host/core/memory.h"
#include "tests/support/sample_driver.h"
#include "tests/support/sample_options.h"
#include "tests/support/setup.h"
#include "tests/support/workbench.h"

namespace {

using namespace Host;
using testing::Contains;
using testing::IsSupersetOf;
using testing::Not;

// The parameter types are deduced from the function pointer that it is assigned to, so the
// protocol's signature need not be repeated.
template <typename... Arguments>
EFI_STATUS EFIAPI FailToRegister(Arguments...) {
  return EFI_DEVICE_ERROR;
}

class MainFrame : public SetupTest {};

TEST_F(MainFrame, TabsHelpPathAndEscape) {
  EnterGraphicalSetup();
  EXPECT_THAT(ShownTexts(), IsSupersetOf({"Main", "Advanced", "Boot", "Exit", "Hardware Monitor"}));
  EXPECT_EQ(FocusedPrompt(), "System Language");
  EXPECT_TRUE(Shows("The language of the setup."));

  // Leaves Advanced two levels deep, which the walk over the tabs below has to bring back.
  OpenPath("Advanced", {"USB Configuration", "USB Port Control"});
  EXPECT_TRUE(Shows("Advanced\\USB Configuration\\USB Port Control"));
  EXPECT_FALSE(Shows("The language of the setup."));

  // A tab reopens the page that was last shown under it.
  for (const auto Key : {SCAN_LEFT, SCAN_LEFT, SCAN_RIGHT, SCAN_RIGHT}) Keyboard().Press(Key);
  SettleSetup();
  EXPECT_TRUE(Shows("Advanced\\USB Configuration\\USB Port Control"));

  // A page that opens has its first item focused: on a sub-page, its path.
  Keyboard().Press(SCAN_ESC);
  EXPECT_TRUE(Shows("Advanced\\USB Configuration"));
  EXPECT_EQ(FocusedPrompt(), "");
  // A click on the path goes up one level. A tab's own page has no path row, so its first item is
  // a real question.
  ClickText("Advanced\\USB Configuration");
  EXPECT_EQ(FocusedPrompt(), "CPU Configuration");
  FocusRow("USB Configuration");
  Keyboard().Press(SCAN_ESC);
  EXPECT_TRUE(Shows("Quit without saving?"));
  Keyboard().Press(SCAN_ESC);
  EXPECT_FALSE(Shows("Quit without saving?"));
  EXPECT_EQ(FocusedPrompt(), "USB Configuration");
}

// A driver that closes its form goes back as ESC would: to the parent page, and from a tab's page out of the frame.
TEST_F(MainFrame, ADriverThatClosesItsFormLeavesThePage) {
  EnterGraphicalSetup();
  OpenPath("Advanced", {"USB Configuration", "USB Port Control"});
  // Two requests for two levels: the first leaves USB Port Control, the second USB Configuration.
  for (const auto Request :
       {EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT, EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT}) {
    HandleBrowserActionRequest(Request);
    SettleSetup();
  }
  EXPECT_TRUE(Shows("Advanced"));
  EXPECT_FALSE(Shows("Advanced\\USB Configuration"));
  EXPECT_FALSE(Shows("Quit without saving?"));

  // The tab's page has no parent, so this request leads to the question about leaving.
  HandleBrowserActionRequest(EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT);
  SettleSetup();
  EXPECT_TRUE(Shows("Quit without saving?"));
}

TEST_F(MainFrame, QuickArrowsGoFromTabToTabWhilePagesSlide) {
  EnterGraphicalSetup();
  // Nothing settles between the presses, so they arrive while pages still slide. A lost press
  // would end on another tab.
  for (int Step = 0; Step < 4; ++Step) Keyboard().Press(SCAN_LEFT);
  SettleSetup();
  EXPECT_EQ(FocusedPrompt(), "Boot Logo");
  EXPECT_FALSE(Shows("Firmware Update"));
}

TEST_F(MainFrame, TheHelpLineChangesWhenTheNextPageHasSlidIn) {
  EnterGraphicalSetup();
  const std::string FirstHelp = "The language of the setup.";
  ASSERT_TRUE(Shows(FirstHelp));
  Keyboard().Press(SCAN_RIGHT);
  EXPECT_TRUE(Shows(FirstHelp)) << "the page is still on its way";
  SettleSetup();
  EXPECT_FALSE(Shows(FirstHelp));
  EXPECT_NE(FocusedPrompt(), "System Language");

  // Without the slide, and from row to row, the help follows the focus at once.
  Keyboard().Press(SCAN_LEFT);
  SettleSetup();
  EXPECT_TRUE(Shows(FirstHelp));
  // No settling here, as the focus moves within the same page.
  Keyboard().Press(SCAN_DOWN);
  EXPECT_FALSE(Shows(FirstHelp));
}

TEST_F(MainFrame, APageThatEscapeReturnsToShowsItsFirstRowWhereItStood) {
  EnterGraphicalSetup();
  OpenTab("Tuning");
  SettleSetup();
  const auto Top = FindText("Overclock Tuner");
  ASSERT_TRUE(Top);
  // Going to the last row first moves the page away from its top. The page must have a Power
  // Delivery row, since the loop ends only there.
  Keyboard().Press(SCAN_END);
  while (FocusedPrompt() != "Power Delivery") Keyboard().Press(SCAN_UP);
  PressEnter();
  SettleSetup();
  Keyboard().Press(SCAN_ESC);
  SettleSetup();
  EXPECT_EQ(FocusedPrompt(), "Overclock Tuner");
  // Equal rectangles show that the page is back at its top, not merely that the row is focused.
  EXPECT_EQ(FindText("Overclock Tuner"), Top);
}

TEST_F(MainFrame, TabKeyReachesTheFooterAndComesBack) {
  EnterGraphicalSetup();
  // Tab is sent as a character, as it has no scan code.
  Keyboard().Type(u"\t\t");
  EXPECT_EQ(FocusedText(), "Last Modified");
  Keyboard().Press(SCAN_RIGHT);
  Keyboard().Press(SCAN_RIGHT);
  PressEnter();
  EXPECT_TRUE(Shows("F10: Save & Exit"));
  PressEnter();
  // Closing the hot key list gives the focus to the page's first question, not to the footer
  // button that opened it.
  EXPECT_EQ(FocusedPrompt(), "System Language");
}

TEST_F(MainFrame, ConditionsFollowAnEditAtOnce) {
  EnterGraphicalSetup();
  OpenPath("Advanced", {"CPU Configuration"});
  // The row has three states: grayed with the value that setup starts with, usable once Idle
  // States is Enabled, and gone when it is Disabled.
  EXPECT_TRUE(IsRowGrayed("Deepest Idle State"));
  EXPECT_FALSE(gResetRequired);
  ChooseOption("Idle States", "Enabled");
  SettleSetup();
  // Taken after the first edit has settled, so that only the two edits below are counted.
  const auto Before = CountRowUpdates();
  ChooseOption("Idle States", "Disabled");
  ChooseOption("Idle States", "Enabled");
  EXPECT_THAT(RowsUpdatedSince(Before), testing::UnorderedElementsAre("Idle States", "Deepest Idle State"))
      << "only the edited row and the one whose conditions read it take anything again";
  EXPECT_FALSE(IsRowGrayed("Deepest Idle State"));
  EXPECT_TRUE(gResetRequired);
  ChooseOption("Idle States", "Disabled");
  EXPECT_THAT(RowPrompts(), Not(Contains("Deepest Idle State")));
  EXPECT_FALSE(Shows("Deepest Idle State"));
}

// The monitor chip's sensors that the frame shows answer the same at any time.
void HoldTheMonitorStill() {
  // Pairs of a sensor and its value, one after the other. A reading that drifted would change
  // pixels between the runs of the test below.
  ByteWriter Readings;
  for (const auto& [Sensor, Value] : {std::pair{MonitorSensor::CpuTemperature, 400u},
                                      {MonitorSensor::CpuCoreVoltage, 1230u},
                                      {MonitorSensor::Rail12V, 12100u},
                                      {MonitorSensor::Rail5V, 5030u},
                                      {MonitorSensor::Rail3V3, 3340u}}) {
    Readings.Write(Sensor), Readings.Write(Value);
  }
  ASSERT_EQ(NvramVariable(MonitorOverrideName, MonitorOverrideGuid).Write(Readings.Take()), EFI_SUCCESS);
}

TEST_F(MainFrame, ThreeRunsDrawTheSameAndKeepNothing) {
  std::vector<uint32_t> FirstPicture;
  size_t Memory[3];
  const EFI_TIME Start = Clock().Calendar();
  // A log that went on recording would grow from run to run and spoil the comparison of heap
  // sizes.
  Log().Recording = false;
  HoldTheMonitorStill();
  FirstPicture.reserve(Screen().Pixels.size());
  for (int Run = 0; Run < 3; ++Run) {
    // The frame shows the time, so the runs must start at the same moment to draw the same
    // picture.
    Clock().SetCalendar(Start);
    EnterGraphicalSetup();
    if (FirstPicture.empty()) FirstPicture.assign(Screen().Pixels.begin(), Screen().Pixels.end());
    // Compared inside EXPECT_TRUE, so a difference does not print whole screens of pixels.
    EXPECT_TRUE(Screen().Pixels == FirstPicture) << "run " << Run;

    OpenPath("Advanced", {"CPU Configuration", "Virtualization"});
    OpenTab("Boot");
    Keyboard().Press(SCAN_F10);
    EXPECT_TRUE(Shows("Virtualization [Enabled]->[Disabled]"));
    Keyboard().Press(SCAN_ESC);
    // Discarding undoes the Virtualization edit, so the next run starts from the same settings and
    // shows the same change on F10.
    OpenPath("Exit", {"Discard Changes & Exit"});
    PressEnter();
    ASSERT_TRUE(Cpu().RunToEnd());
    EXPECT_FALSE(Cpu().WasReset());
    // The recorded port writes are the test's own and would otherwise count as memory that setup
    // kept.
    Chipset().Ports.Writes.clear();
    Memory[Run] = HeapBytes();
  }
  EXPECT_THAT(Memory, testing::Each(Memory[0]));
}

TEST_F(MainFrame, FormSetsComeAndGo) {
  Workbench::Driver Driver;
  EnterGraphicalSetup();
  OpenTab("Advanced");
  // Published while setup is open, so the new form set has to turn up on a page that is already
  // showing.
  Driver.Publish();
  SettleSetup();
  OpenPath("Advanced", {"Workbench", "Checked"});
  EXPECT_TRUE(Shows("Advanced\\Workbench\\Checked"));

  // The page opens again, at its first item.
  FocusRow("Other");
  Driver.Update();
  SettleSetup();
  EXPECT_TRUE(Shows("Advanced\\Workbench\\Checked"));
  EXPECT_EQ(FocusedPrompt(), "");
  FocusRow("Other");
  PressEnter();
  EXPECT_TRUE(Driver.Edited().Other);

  // The form set goes away while its page is the one shown. Setup has to fall back to a page that
  // still exists, with a real row focused.
  Driver.Withdraw();
  SettleSetup();
  EXPECT_THAT(RowPrompts(), testing::AllOf(Contains("CPU Configuration"), Not(Contains("Workbench"))));
  EXPECT_NE(FocusedPrompt(), "");
}

// Another driver's diagnostics, which a boot flow may ask setup to open.
Ifr::Code DiagnosticsForms(EFI_STRING_ID Prompt) {
  constexpr EFI_GUID ClassExtension = "0F0B1735-87A0-4193-B266-538C38AF48CE"_guid;
  // The class opcodes belong to the form set, so they come ahead of the form. Its one checkbox
  // gives the test a prompt to recognize the page by.
  return Ifr::Op(IfrOp::Guid, ClassExtension, IfrExtension::Class, Ifr::U16{0x40}) +
         Ifr::Op(IfrOp::Guid, ClassExtension, IfrExtension::SubClass, Ifr::U16{0}) +
         Ifr::Form(1, Ifr::CheckBox({.Id = 1, .Prompt = Prompt}));
}

// Its driver updates what the row above shows, each second.
TEST_F(MainFrame, ATimedActionHasTheRowAboveItShowItsValuesAgain) {
  using namespace Ifr;
  SampleDriver Driver;
  const EFI_STRING_ID Reading = Driver.AddText(u"Reading");
  const EFI_STRING_ID Poll = Driver.AddText(u"Poll");
  constexpr uint16_t PollId = 3;
  // The callback flag is what lets the driver hear of the action. The form wraps it in a condition
  // on question 9, which the form itself does not ask.
  const Code Timed = Ask(IfrOp::Action, {.Id = PollId, .Flags = IfrQuestionFlag::Callback, .Prompt = Poll}, U16{0});
  ASSERT_FALSE(EFI_ERROR(Driver.Publish(
      Form(1, Op(IfrOp::Text, U16{Reading}, U16{0}, U16{Reading}) + SuppressIf(IdIs(9, TimedActionKey), Timed)))));
  EnterGraphicalSetup();
  OpenPath("Advanced", {"Sample"});
  const auto Before = CountRowUpdates();
  const size_t CallsBefore = Driver.Calls.size();
  Cpu().RunFor(3s);
  // Two updates are enough for three seconds, since the first and last second may be cut short.
  EXPECT_GE(CountRowUpdates().at("Reading"), Before.at("Reading") + 2);
  EXPECT_GE(Driver.Calls.size(), CallsBefore + 2);
  EXPECT_EQ(Driver.Calls.back().QuestionId, PollId);
  // Setup is left while the driver still exists; as a local, it is destroyed before the fixture.
  LeaveGraphicalSetup();
}

// The driver deletes its key as the switch is set, and asks for the whole setup to be saved. The user declines: the
// switch then shows what the driver holds, grayed as there is no key left, and the user's own edit stays.
TEST_F(MainFrame, ASaveThatADriverAskedForAndTheUserDeclinedLeavesItsFormAsTheDriverHoldsIt) {
  using namespace Ifr;
  SampleDriver Driver;
  const EFI_STRING_ID Remove = Driver.AddText(u"Delete Key");
  const EFI_STRING_ID Installed = Driver.AddText(u"Key Installed");
  const EFI_STRING_ID Other = Driver.AddText(u"Other");
  // Byte 1 of the store backs Key Installed, so the form opens with the key present and Delete Key
  // usable.
  Driver.Store[1] = 1;
  Driver.OnCallback = [&](EFI_BROWSER_ACTION Action, EFI_IFR_TYPE_VALUE&) {
    if (Action == EFI_BROWSER_ACTION_CHANGING) {
      // Changes the store directly, so setup learns of it only by reading the driver's values
      // again.
      Driver.Store[1] = 0;
      Driver.Request = EFI_BROWSER_ACTION_REQUEST_SUBMIT;  // with its answer to the CHANGED that follows
    }
    return EFI_SUCCESS;
  };
  ASSERT_FALSE(EFI_ERROR(Driver.Publish(
      Form(1, CheckBox({.Id = 2, .Offset = 1, .Prompt = Installed}) +
                  GrayOutIf(IdIs(2, 0), CheckBox({.Id = 1, .Flags = IfrQuestionFlag::Callback, .Prompt = Remove})) +
                  CheckBox({.Id = 3, .Offset = 2, .Prompt = Other})))));
  EnterGraphicalSetup();
  OpenPath("Advanced", {"Sample"});
  // An edit of the user's own, made first, so that there is something for the declined save to
  // leave alone.
  FocusRow("Other");
  PressEnter();
  FocusRow("Delete Key");
  PressEnter();
  EXPECT_TRUE(Shows("Save configuration and exit?"));
  ClickText("Cancel");
  SettleSetup();
  EXPECT_EQ(RowValue("Key Installed"), "Off");
  // The switch was just set by the user, yet it goes back to off with the rest of what the driver
  // holds.
  EXPECT_EQ(RowValue("Delete Key"), "Off");
  EXPECT_TRUE(IsRowGrayed("Delete Key"));
  EXPECT_EQ(RowValue("Other"), "On");
  LeaveGraphicalSetup();
}

// A refresh byte below ten (an interval of one in the form) gives a period of no whole tick, which never comes round.
TEST_F(MainFrame, ARefreshOfLessThanASecondNeverComesRound) {
  using namespace Ifr;
  SampleDriver Driver;
  const EFI_STRING_ID Seldom = Driver.AddText(u"Seldom");
  const EFI_STRING_ID Often = Driver.AddText(u"Often");
  ASSERT_FALSE(EFI_ERROR(
      Driver.Publish(Form(1, Numeric<U16>({.Id = 1, .Offset = 0, .Prompt = Seldom}, Op(IfrOp::Refresh, U8{1})) +
                                 Numeric<U16>({.Id = 2, .Offset = 2, .Prompt = Often}, Op(IfrOp::Refresh, U8{2}))))));
  EnterGraphicalSetup();
  OpenPath("Advanced", {"Sample"});
  // Bytes 0 and 2 are the low bytes of the two 16-bit numbers, so both now hold 9 behind setup's
  // back.
  Driver.Store[0] = Driver.Store[2] = 9;
  Cpu().RunFor(3s);
  // Still the 0 that was read when the page opened.
  EXPECT_EQ(RowValue("Seldom"), "0");
  EXPECT_EQ(RowValue("Often"), "9");
  LeaveGraphicalSetup();
}

TEST_F(MainFrame, OpensAtThePageThatTheBootFlowAskedFor) {
  SampleDriver Diagnostics;
  ASSERT_FALSE(EFI_ERROR(Diagnostics.Publish(DiagnosticsForms(Diagnostics.AddText(u"Memory Test")))));
  EnterGraphicalSetup();
  EXPECT_EQ(FocusedPrompt(), "System Language");

  // The request is stored and processed in one run of setup and takes effect when the next one
  // opens, so the test leaves and enters again.
  StoreBootFlow(BootFlow::DiagnosticsPage);
  RunInSetup([] { ProcessBootFlow(); });
  LeaveGraphicalSetup();
  EnterGraphicalSetup();
  SettleSetup();
  EXPECT_TRUE(Shows("Advanced\\Sample"));
  EXPECT_THAT(RowPrompts(), Contains("Memory Test"));
}

TEST_F(MainFrame, WideSignedAndRefusedValues) {
  Workbench::Driver Driver;
  using Speed = Workbench::BenchLayout::SpeedOption;
  // Has bits set above the low 16, so a write of just the lower half would leave a remainder and
  // miss the default.
  Driver.Stored.Speed = Speed{0x30003};
  // Stored as 0xFF, which the row has to show as -1 and not as 255.
  Driver.Stored.Offset = static_cast<uint8_t>(-1);
  Driver.Publish();
  EnterGraphicalSetup();
  OpenPath("Advanced", {"Workbench"});
  EXPECT_EQ(RowValue("Offset"), "-1");
  EXPECT_EQ(Driver.Edited().Speed, Speed::Fast) << "a value that is no option becomes the default, in its whole width";

  // Sixteen digits with the top bit set fill the 64-bit field to its limit.
  TypeValue("Mask", u"fedcba9876543210");
  EXPECT_EQ(Driver.Edited().Mask, 0xFEDCBA9876543210u);
  TypeValue("Label", u"12345678");
  EXPECT_EQ(RowValue("Label"), "12345678");

  TypeValue("Offset", u"99");
  EXPECT_TRUE(Shows("Invalid Input Range"));
  // Enter closes the message. The focus is back on the row, and the refused 99 has left no trace.
  PressEnter();
  EXPECT_EQ(FocusedPrompt(), "Offset");
  EXPECT_EQ(RowValue("Offset"), "-1");

  // The driver refuses the change, so the row returns to Fast and the reset flag stays unset.
  Driver.OnCallback = [](EFI_BROWSER_ACTION) { return EFI_ACCESS_DENIED; };
  ChooseOption("Speed", "Slow");
  EXPECT_EQ(RowValue("Speed"), "Fast");
  EXPECT_FALSE(gResetRequired);
  LeaveGraphicalSetup();
}

TEST_F(MainFrame, TheTimeRowRunsAndTakesOnlyATime) {
  EnterGraphicalSetup();
  const std::string Before = RowValue("System Time");
  Cpu().RunFor(2s);
  EXPECT_NE(RowValue("System Time"), Before);

  // Found by the type of its value, which does not depend on the caption or on the row's place.
  PAGE_NODE* Picker = FindNode(gCurrentPageBody, [](PAGE_NODE& Node) { return Node.ValueType == VALUE_TIME; });
  // Passes a whole date of 1999 along with hour 17. The hour must be taken, while the clock's year
  // stays 2026.
  RunInSetup(
      [&] { ActivateQuestion(*Picker->Item.Question, EFI_TIME{.Year = 1999, .Month = 1, .Day = 1, .Hour = 17}); });
  EXPECT_EQ(RowValue("System Time"), "17:00:00");
  EXPECT_EQ(Clock().Calendar().Year, 2026);
}

TEST_F(MainFrame, BootRowsLeaveHiddenOptionsOut) {
  // The options get the numbers 0 to 3. An attribute value of 0 means that Off is not active.
  SampleOptions Options{{u"First"}, {u"Secret", LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN}, {u"Third"}, {u"Off", 0}};
  const char* First = "First";
  const char* Third = "Third";
  EnterGraphicalSetup();
  OpenTab("Boot");
  // The rows count just the options that are shown: First, then Third although its number is 2,
  // then an unused row.
  EXPECT_EQ(RowValue("Boot Option #2"), Third);
  EXPECT_EQ(RowValue("Boot Option #3"), "Disabled");
  EXPECT_THAT(RowPrompts(), Not(Contains(testing::MatchesRegex("Boot Option #4|Secret.*|Off.*"))));

  // The first attempt is blocked by the flag, so the list below holds a single 2 and not two.
  gPostFlags.StayInSetup = true;
  OpenPath("Boot", {Third});
  gPostFlags.StayInSetup = false;
  OpenPath("Boot", {Third});
  EXPECT_THAT(Options.Started, testing::ElementsAre(2));
  EXPECT_EQ(FocusedPrompt(), Third);

  ChooseOption("Delete Boot Option", First);
  EXPECT_TRUE(Shows("Boot Option Deleted Successfully"));
  PressEnter();
  EXPECT_EQ(RowValue("Boot Option #1"), Third);
  EXPECT_EQ(FocusedPrompt(), "Delete Boot Option");
  // F2 followed by Enter takes back the edits, the deletion among them.
  Keyboard().Press(SCAN_F2);
  PressEnter();
  EXPECT_EQ(RowValue("Boot Option #1"), First);

  // Nothing starts on settings that wait for their reset.
  gResetRequired = true;
  OpenPath("Boot", {First});
  EXPECT_TRUE(Shows("Save configuration and reset?"));
  // Still the one launch from before: the question came instead of a second start.
  EXPECT_EQ(Options.Started.size(), 1u);
}

TEST_F(MainFrame, ThePagesOfTheTabsAreBuiltBeforeSetupIsShown) {
  EnterGraphicalSetup();
  std::vector<uint16_t> Built;
  RunInSetup([&] {
    // Reads the bodies without opening a tab first. Each body's tag is an index into the page
    // table, which gives the form's number.
    for (const PAGE_NODE* Body : FindFrameNode(FrameId::PageArea)->Children)
      Built.push_back(gPageTable[Body->Item.Tag].FormId);
  });
  using namespace SetupForm;
  EXPECT_THAT(Built, testing::IsSupersetOf({Main, Tuning, Advanced, Favourites, Monitor, Tool, Exit}));
  EXPECT_THAT(Built, testing::Not(testing::Contains(Boot)));
}

// A page whose parent is a tab group gets a tab only when that group is the one that the table passed last.
TEST_F(MainFrame, OnlyTheRunningTabGroupGivesTabs) {
  EnterGraphicalSetup();
  size_t Before = 0, After = 0;
  RunInSetup([&] {
    const auto CountTabs = [] {
      // Building the tabs again replaces the old ones, so the number of children is the count for
      // the table as it stands.
      BuildPageTabs();
      return FindFrameNode(FrameId::TabBar)->Children.size();
    };
    Before = CountTabs();
    PAGE_RECORD& FirstGroup = *FindPageRecordByFormId(SetupForm::TabGroup);
    PAGE_RECORD& Exit = *FindPageRecordByFormId(SetupForm::Exit);
    const auto Shown = [](const PAGE_RECORD& Page) { return Page.HiiHandle && !(Page.Flags & PAGE_FLAG_HIDDEN); };
    // The search starts behind Exit, because the page must come after the second group that Exit
    // is about to become.
    const auto Found = std::find_if(gPageTable.begin() + Exit.PageIndex + 1, gPageTable.end(), Shown);
    ASSERT_NE(Found, gPageTable.end());
    PAGE_RECORD& Later = *Found;
    // The old parent is kept so that the table can be put back, followed by one more build for the
    // real tabs.
    const uint16_t LaterParent = std::exchange(Later.ParentPage, FirstGroup.PageIndex);
    Exit.FormId = SetupForm::TabGroup;  // A second group, which gives no tab itself.
    After = CountTabs();
    Exit.FormId = SetupForm::Exit;
    Later.ParentPage = LaterParent;
    CountTabs();
  });
  // The one tab lost is Exit's own. Had the later page got a tab through the first group, the
  // count would be equal again.
  EXPECT_EQ(After, Before - 1);
}

TEST_F(MainFrame, FitsAnotherScreenAndDropsTheLogoOnRequest) {
  Screen().OfferModes({{800, 600}, {1024, 600}});
  // Deleted first, because UEFI does not let a write change the attributes of a variable that
  // exists.
  NvramVariable{BoardFeatureStore::Name, BoardFeatureStore::Guid, VariableAccess::Stored}.Delete();
  NvramVariable{BoardFeatureStore::Name, BoardFeatureStore::Guid}.WriteValue(BoardFeatureStore{.HideBrandImages = 1});
  EnterGraphicalSetup();
  EXPECT_EQ(Screen().Width(), 1024u);
  EXPECT_LE(FindText("Hot Keys").value().Bottom, 600);
  // The logo's node is not in the tree at all, rather than present and hidden.
  EXPECT_FALSE(FindFrameNode(FrameId::Logo));
}

// Holds the real service, which the replacement below calls. The test case must fill it before
// setup exports the forms.
decltype(EFI_HII_DATABASE_PROTOCOL::ExportPackageLists) gExportPackageLists;

// The copy of the first forms package finds no memory.
EFI_STATUS EFIAPI ExportWithoutMemory(EFI_HII_DATABASE_PROTOCOL* This, EFI_HII_HANDLE Handle, size_t* Size,
                                      void* Buffer) {
  // A null buffer is the query for the size, which comes before the allocation of the buffer.
  // Letting the pool fail from here on hits that allocation.
  if (!Buffer) Pool().FailAfter = 0;
  return gExportPackageLists(This, Handle, Size, Buffer);
}

struct LoadFailure {
  const char* Name;
  // A plain function pointer, so the lambdas given for it cannot capture anything.
  void (*Break)();
  EFI_STATUS Expected;
};

class FormsNotLoaded : public SetupTest, public testing::WithParamInterface<LoadFailure> {};

TEST_P(FormsNotLoaded, TellsTheUserAndLeaves) {
  // The fault must be in place before setup starts, since the forms are loaded on the way in.
  GetParam().Break();
  EFI_STATUS Status = EFI_SUCCESS;
  // Started directly and not through EnterGraphicalSetup, because the run is expected to end by
  // itself and its status is checked.
  Cpu().Start([&] { Status = RunGraphicalSetup(); });
  SettleSetup();
  EXPECT_TRUE(Shows("Setup could not be opened"));
  EXPECT_TRUE(Shows(Narrow(Format(u"The setup pages could not be loaded (%r).", GetParam().Expected))));
  EXPECT_TRUE(RowPrompts().empty());
  PressEnter();
  EXPECT_TRUE(Cpu().RunToEnd(1s));
  EXPECT_EQ(Status, GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(Causes, FormsNotLoaded,
                         testing::Values(LoadFailure{"NoPackageNotifications",
                                                     [] { gHiiDatabase->RegisterPackageNotify = FailToRegister; },
                                                     EFI_DEVICE_ERROR},
                                         LoadFailure{"NoMemoryForTheForms",
                                                     [] {
                                                       // The exchange saves the real service and installs
                                                       // the replacement in one step.
                                                       gExportPackageLists = std::exchange(
                                                           gHiiDatabase->ExportPackageLists, ExportWithoutMemory);
                                                     },
                                                     EFI_OUT_OF_RESOURCES}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// With 12, %02x becomes 0c, while the %s before it and the %d after it stay as they are. A lone
// percent sign and a width of 99999 are also left untouched.
TEST(ListPrompt, OnlyTheFirstNumberIsFilledIn) {
  const std::pair<std::u16string_view, std::u16string_view> Cases[] = {
      {u"Option #%d", u"Option #12"}, {u"%s %02x %d", u"%s 0c %d"}, {u"100%", u"100%"}, {u"%99999d", u"%99999d"}};
  for (const auto& [Prompt, Numbered] : Cases) EXPECT_EQ(NumberPrompt(Prompt, 12), Numbered);
}

}  // namespace
