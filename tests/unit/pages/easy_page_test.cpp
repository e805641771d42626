/*
 * Works the simulated setup program with keys, clicks and drags, then compares the easy page's
 * screen, tree and focus, and the cached and stored settings, with what is expected. Boot options,
 * protocol answers and variables that a test depends on are put in place before the page is
 * entered, since the page is to be judged by what it finds there. Input that changes the view is
 * usually followed by SettleSetup, and readings or fan pictures by RunFor, because they need
 * simulated time to move on. Settings are looked at in two steps: first in the cache while the
 * setup runs, then in the variables once F10 and Enter have saved them.
 */
#include "gui/pages/screens/easy_page.h"

#include "board/forms/stores.h"
#include "boot/options/option_order.h"
#include "engine/strings/languages.h"
#include "engine/strings/strings.h"
#include "gui/pages/board/board_info.h"
#include "gui/pages/fans/fan_page.h"
#include "gui/pages/model/items.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/screens/easy_choices.h"
#include "gui/pages/screens/main_frame.h"
#include "gui/pages/screens/mode_switch.h"
#include "gui/toolkit/charts/graph.h"
#include "gui/toolkit/controls/gauges/busy_indicator.h"
#include "gui/toolkit/input/focus_chain.h"
#include "platform/protocols/board/hardware_monitor.h"
#include "platform/protocols/board/monitor_override.h"
#include "platform/uefi/protocol.h"
#include "resources/image_ids.h"
#include "resources/string_ids.h"
#include "tests/host/service.h"
#include "tests/support/sample_options.h"
#include "tests/support/setup.h"

namespace {

using namespace Host;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::UnorderedElementsAreArray;

// The fixture does not enter the page by itself. A test calls EnterEasyMode, or presses F7 on its
// own, once its preparations are done.
class EasyPage : public SetupTest {
 protected:
  static void EnterEasyMode() {
    EnterGraphicalSetup();
    Keyboard().Press(SCAN_F7);
    SettleSetup();
    ASSERT_TRUE(IsEasyPageShown());
  }
  // Both texts must be on the screen, because value() throws on an empty result.
  static void Drag(std::string_view From, std::string_view To) {
    const Gfx::IntRect Start = FindText(From).value();
    const Gfx::IntRect End = FindText(To).value();
    // The pointer keeps to one column, 8 pixels inside the left edge of the first text, and lets
    // go 4 pixels below the middle of the second. With rows at 100 to 116 and 140 to 156 it goes
    // from 108 down to 152, past the middle of the target row.
    Mouse().Drag(Start.Left + 8, (Start.Top + Start.Bottom) / 2, Start.Left + 8, (End.Top + End.Bottom) / 2 + 4);
    SettleSetup();
  }
  // The node must exist, as the result of the search is dereferenced without a test.
  static std::string Shown(NodeId Id) { return ToUtf8(GetNodeValue(*FindEasyNode(Id)).Text()); }
  // Reads the names from the children of the grid's node in their order, so the result does not
  // depend on where the entries are drawn.
  static std::vector<std::string> BootEntries() {
    std::vector<std::string> Names;
    for (const PAGE_NODE* Entry : FindEasyNode(EasyId::BootPriority)->Children)
      Names.push_back(ToUtf8(*Entry->Item.Text));
    return Names;
  }
};

TEST_F(EasyPage, F7GoesBothWaysAndBackToTheFocusedItem) {
  EnterGraphicalSetup();
  OpenPath("Advanced", {"USB Configuration"});
  const std::string First = FocusedPrompt();
  // The focus is moved off the first item so that a return to the page's default item would not
  // pass for a return to the remembered one.
  Keyboard().Press(SCAN_DOWN);
  const std::string Focused = FocusedPrompt();
  ASSERT_NE(Focused, First);
  Keyboard().Press(SCAN_F7);
  SettleSetup();
  EXPECT_TRUE(IsEasyPageShown());
  EXPECT_TRUE(Shows("PLIO System Tuning"));
  EXPECT_FALSE(Shows("Hardware Monitor"));
  Keyboard().Press(SCAN_ESC);
  SettleSetup();
  EXPECT_TRUE(IsEasyPageShown()) << "Escape does nothing on the easy page";
  EXPECT_FALSE(Shows("Quit without saving?"));
  Keyboard().Press(SCAN_F7);
  SettleSetup();
  EXPECT_TRUE(IsMainFrameShown());
  EXPECT_EQ(FocusedPrompt(), Focused);

  // The same way there and back by mouse: the labels that name the key must switch the view as the
  // key does.
  ClickText("PlioMode(F7)");
  SettleSetup();
  ClickText("Advanced Mode(F7)");
  SettleSetup();
  EXPECT_TRUE(IsMainFrameShown());

  Keyboard().Press(SCAN_F7);
  SettleSetup();
  ClickText("Airo Control");
  SettleSetup();
  EXPECT_TRUE(gFanPageTree && gShownPageTree == gFanPageTree.Get());
}

TEST_F(EasyPage, ShowsTheMachineAndItsLiveReadings) {
  EnterEasyMode();
  EXPECT_THAT(Shown(EasyId::CpuSpeed), testing::StartsWith("Speed: "));
  EXPECT_THAT(Shown(EasyId::MemorySize), testing::HasSubstr("MB"));
  EXPECT_EQ(FindEasyNode(EasyId::SataLines)->Children.size(), 7u);
  // The page arrives with its readings.
  EXPECT_THAT(Shown(EasyId::CpuTemperature), testing::HasSubstr("°C"));
  EXPECT_THAT(Shown(EasyId::CpuVoltage), testing::HasSubstr(" V"));

  // Then one reading a second: the graph gains a point once all five were read again.
  auto* Graph = FindEasyNode(EasyId::TemperatureGraph)->As<CGraph>();
  // The number of pixels written serves as the sign of a redraw. Six seconds cover the five
  // readings at one a second, with one second to spare.
  const size_t Before = Screen().PixelsWritten;
  Cpu().RunFor(6s);
  EXPECT_GT(Screen().PixelsWritten, Before);
  ASSERT_TRUE(Graph);

  auto* Fan = FindNodeById(FindEasyNode(EasyId::FanRows)->Children[0], EasyId::FanSymbol)->As<CBusyIndicator>();
  const uint16_t Picture = Fan->GetShownImageId();
  Cpu().RunFor(100ms);
  EXPECT_NE(Fan->GetShownImageId(), Picture) << "a running fan turns";

  Keyboard().Press(SCAN_F7);
  SettleSetup();
  // The pointer taken before F7 is used again here, so the indicator has to outlive the change of
  // view.
  const uint16_t Stopped = Fan->GetShownImageId();
  Cpu().RunFor(100ms);
  EXPECT_EQ(Fan->GetShownImageId(), Stopped) << "the fans stand still while the page is away";
}

TEST_F(EasyPage, ADraggedOrderMergesAroundAHiddenOptionAndGivesWayToTheAdvancedPage) {
  // The option stays active, so it is the hidden attribute alone that keeps it off the page.
  constexpr uint32_t Hidden = LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN;
  SampleOptions Options{{u"Disk 0"}, {u"Disk 1"}, {u"Disk 2"}, {u"Disk 3"}, {u"Disk 4"},  {u"Disk 5", Hidden},
                        {u"Disk 6"}, {u"Disk 7"}, {u"Disk 8"}, {u"Disk 9"}, {u"Disk 10"}, {u"Disk 11"}};
  EnterEasyMode();
  const OptionOrder Before = GetCachedBootOrder();
  // The slot is looked up before the drag instead of being taken as 5, and the same index is
  // checked after the merge.
  const auto HiddenSlot = std::ranges::find(Before, 5) - Before.begin();
  EXPECT_EQ(BootEntries().size(), 11u);
  EXPECT_FALSE(Shows("Disk 5"));

  Drag("Disk 0", "Disk 2");
  EXPECT_EQ(BootEntries()[0], "Disk 1");
  Keyboard().Press(SCAN_F7);
  SettleSetup();
  // The cache is read after F7 has left the easy page. Disk 1 must now be first, and the unordered
  // comparison below shows that the merge lost no option and doubled none.
  const OptionOrder Cached = GetCachedBootOrder();
  EXPECT_EQ(Cached[HiddenSlot], 5) << "the hidden option keeps its slot";
  EXPECT_EQ(Cached[0], 1);
  EXPECT_THAT(Cached, UnorderedElementsAreArray({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));

  // An order edited afterwards on the advanced page is the one that is saved.
  OpenTab("Boot");
  ChooseOption("Boot Option #1", "Disk 11");
  // The whole edited order is kept, so the saved variable has to match it in every place and not
  // just in the first.
  const OptionOrder Edited = GetCachedBootOrder();
  EXPECT_EQ(Edited[0], 11);
  Keyboard().Press(SCAN_F10);
  PressEnter();
  Cpu().RunToEnd();
  EXPECT_THAT(ReadBootOrder(), ElementsAreArray(Edited));
}

TEST_F(EasyPage, LoadedDefaultsDropADraggedOrder) {
  SampleOptions Options{{u"First"}, {u"Second"}, {u"Third"}};
  EnterEasyMode();
  Drag("First", "Third");
  ASSERT_EQ(BootEntries().front(), "Second");
  Keyboard().Press(SCAN_F5);
  PressEnter();
  SettleSetup();
  const OptionOrder Loaded = GetCachedBootOrder();
  EXPECT_EQ(BootEntries().front(), "First") << "the grid shows the order that the defaults brought";
  // A drag that was still remembered would come out at this switch and put Second in front again,
  // so the cache has to equal the loaded order afterwards.
  Keyboard().Press(SCAN_F7);
  SettleSetup();
  EXPECT_EQ(GetCachedBootOrder(), Loaded);
}

TEST_F(EasyPage, TheTuningModeWaitsForTheSaveAndSetsItsSwitches) {
  EnterEasyMode();
  EXPECT_EQ(Shown(EasyId::TuningLabel), "Normal");
  ClickText("Normal");
  EXPECT_EQ(Shown(EasyId::TuningLabel), "VORLAN Optimal");
  // The label already shows the next mode while the board information still reports the old one,
  // 1.
  EXPECT_EQ(static_cast<uint8_t>(gBoardInfo.GetTuningMode()->Mode), 1) << "nothing is stored before the save";
  // The click on the last mode goes round to the first, which is why the left arrow below leads
  // back to the last.
  ClickText("VORLAN Optimal");
  EXPECT_EQ(Shown(EasyId::TuningLabel), "Power Saving");
  FocusNode(FindEasyNode(EasyId::TuningPrevious));
  PressEnter();  // From the first mode the left arrow goes round.
  EXPECT_EQ(Shown(EasyId::TuningLabel), "VORLAN Optimal");

  Keyboard().Press(SCAN_F10);
  PressEnter();
  Cpu().RunToEnd();
  const auto Setup = Board::SetupVariable.ReadValue<SetupStore>();
  const auto Tuning = Board::TuningVariable.ReadValue<TuningStore>();
  // Both reads give optional values, which must be filled before the fields are looked at.
  ASSERT_TRUE(Setup && Tuning);
  EXPECT_EQ(Setup->TuningMode, TuningPreset::Optimal);
  EXPECT_EQ(Tuning->PerformanceBoost, 1);
  EXPECT_EQ(Tuning->PowerSaving, 0);
}

// Each change of the mode gives the label new colours, and each switch of the view the panels new places.
// The right arrow is remembered as the focused item, so a dialog opened after it gives the focus back to it.
TEST_F(EasyPage, TheRightArrowIsWhereADialogGivesTheFocusBack) {
  EnterEasyMode();
  PAGE_NODE* Arrow = FindEasyNode(EasyId::TuningNext);
  FocusNode(Arrow);
  PressEnter();
  EXPECT_EQ(Shown(EasyId::TuningLabel), "VORLAN Optimal");
  Keyboard().Press(SCAN_F10);
  ASSERT_FALSE(IsEasyPageShown());
  // Escape closes the save dialog without saving and brings back the easy page with its focus.
  Keyboard().Press(SCAN_ESC);
  SettleSetup();
  EXPECT_EQ(CFocusChain::GetInstance().GetFocusedView(), Arrow->GetView());
}

TEST_F(EasyPage, ALookChangedOftenTakesThePlaceOfTheOldOne) {
  EnterEasyMode();
  const auto PropertiesOf = [](NodeId Id) { return FindEasyNode(Id)->Properties.Size(); };
  // One change of each kind comes before the counting, so that properties added by the first
  // change are already included. If later changes added new ones instead of replacing them, the
  // three rounds would make the counts grow.
  NextTuningMode();
  ToggleBootPriorityView();
  const std::array Before{PropertiesOf(EasyId::TuningLabel), PropertiesOf(EasyId::BootPanel),
                          PropertiesOf(EasyId::BootPriority)};
  for (int Round = 0; Round < 3; ++Round) {
    NextTuningMode();
    ToggleBootPriorityView();
  }
  EXPECT_EQ(Before, (std::array{PropertiesOf(EasyId::TuningLabel), PropertiesOf(EasyId::BootPanel),
                                PropertiesOf(EasyId::BootPriority)}));
}

TEST_F(EasyPage, TheMemoryProfileReachesItsProtocolAtOnce) {
  EnterEasyMode();
  EXPECT_EQ(Shown(EasyId::MemoryProfileStatus), "Disabled");
  PAGE_NODE* Selector = FindEasyNode(EasyId::MemoryProfile);
  EXPECT_THAT(std::get<OPTION_LIST>(BuildFormatRecord(*Selector)).Options,
              ElementsAre(u"Profile#1", u"Profile#2", u"Disabled"));
  FocusNode(Selector);
  PressEnter();
  // Home makes the choice independent of the entry the list opens on. One step down from the first
  // entry is Profile#2, place 1 counted from 0.
  Keyboard().Press(SCAN_HOME);
  Keyboard().Press(SCAN_DOWN);
  PressEnter();
  uint8_t Current = 0;
  ASSERT_FALSE(EFI_ERROR(GetMemoryProfileProtocol()->GetCurrent(&Current)));
  EXPECT_EQ(Current, 1) << "the protocol is told the place in the list";
  EXPECT_THAT(Shown(EasyId::MemoryProfileStatus), testing::StartsWith("Profile 2"));

  FocusNode(Selector);
  PressEnter();
  // End reaches Disabled, the last entry, which the protocol must receive as NoProfile.
  Keyboard().Press(SCAN_END);
  PressEnter();
  ASSERT_FALSE(EFI_ERROR(GetMemoryProfileProtocol()->GetCurrent(&Current)));
  EXPECT_EQ(Current, MEMORY_PROFILE_PROTOCOL::NoProfile);
  EXPECT_EQ(Shown(EasyId::MemoryProfileStatus), "Disabled");
}

TEST_F(EasyPage, WithOneProfileThereAndNoneChosenTheSelectorSaysDisabled) {
  // The answer is a bit mask: 0b10 has bit 1 set, which stands for the second profile alone. It is
  // replaced before the page builds its list from it.
  LocateProtocol<MEMORY_PROFILE_PROTOCOL>()->GetProfiles = Service<[] { return uint32_t{0b10}; }>;
  EnterEasyMode();
  PAGE_NODE* Selector = FindEasyNode(EasyId::MemoryProfile);
  EXPECT_THAT(std::get<OPTION_LIST>(BuildFormatRecord(*Selector)).Options, ElementsAre(u"Profile#2", u"Disabled"));
  // The place counts within the shortened list: Profile#2 is 0 and Disabled is 1.
  EXPECT_EQ(Selector->Item.Current, 1);
  EXPECT_EQ(Shown(EasyId::MemoryProfileStatus), "Disabled");
}

TEST_F(EasyPage, F8OpensTheBootMenuOnlyHere) {
  SampleOptions Options{{u"First"}, {u"Second"}};
  EnterGraphicalSetup();
  // On the advanced page the key must do nothing; the same key after F7 opens the menu, and the
  // click starts option 1, Second, exactly once.
  Keyboard().Press(SCAN_F8);
  EXPECT_FALSE(Shows("Boot Menu"));
  Keyboard().Press(SCAN_F7);
  SettleSetup();
  Keyboard().Press(SCAN_F8);
  SettleSetup();
  ClickText("Second");
  EXPECT_THAT(Options.Started, ElementsAre(1));
}

TEST_F(EasyPage, AStoppedFanStandsStillAndASlowOneTurnsInTheLongCycle) {
  ByteWriter Readings;
  // The speeds sit on the borders: 0 is a stopped fan, 999 the last speed of the long cycle and
  // 1000 the first of the short one.
  for (const auto& [Sensor, Speed] : {std::pair{MonitorSensor::CpuFan, 0u},
                                      {MonitorSensor::Chassis1Fan, 999u},
                                      {MonitorSensor::Chassis2Fan, 1000u}}) {
    Readings.Write(Sensor), Readings.Write(Speed);
  }
  ASSERT_EQ(NvramVariable(MonitorOverrideName, MonitorOverrideGuid).Write(Readings.Take()), EFI_SUCCESS);
  EnterEasyMode();
  Cpu().RunFor(6s);
  const auto FanSymbol = [](size_t Fan) {
    return FindNodeById(FindEasyNode(EasyId::FanRows)->Children[Fan], EasyId::FanSymbol)->As<CBusyIndicator>();
  };
  EXPECT_EQ(FanSymbol(0)->GetShownImageId(), Img::FanStill);
  // The picture of a turning fan depends on the moment, so the test asks just whether it lies in
  // the right cycle. First counts as inside and First + Frames as outside: ten frames are First to
  // First + 9.
  const auto InCycle = [](uint16_t Picture, uint16_t First, uint16_t Frames) {
    return Picture >= First && Picture < First + Frames;
  };
  EXPECT_TRUE(InCycle(FanSymbol(1)->GetShownImageId(), Img::FanSlow, 10));
  EXPECT_TRUE(InCycle(FanSymbol(2)->GetShownImageId(), Img::FanFast, 6));
}

TEST_F(EasyPage, TheBoardMayLeaveTheSataPortsOut) {
  // The stored layout is read, changed in one field and written back, so the other settings keep
  // their values. This has to happen before the page is built.
  auto Setup = Board::SetupVariable.ReadValue<Board::SetupLayout>().value();
  Setup.HideSataList = 1;
  ASSERT_EQ(Board::SetupVariable.WriteValue(Setup), EFI_SUCCESS);
  EnterEasyMode();
  EXPECT_FALSE(Shows("SATA_1"));
  EXPECT_FALSE(FindEasyNode(EasyId::SataLines));
  EXPECT_TRUE(Shows("SATA Information")) << "only the list goes";
  EXPECT_TRUE(Shows("DRAM Status"));
}

// A title or a button whose text wraps would run into what lies below it.
TEST_F(EasyPage, OneLineTextsStayOnOneLineInEveryLanguage) {
  EnterEasyMode();
  // The height of one line is measured before the language changes and is the limit for the texts
  // of the languages below.
  const int LineHeight = FindText("Boot Priority")->Bottom - FindText("Boot Priority")->Top;
  const EFI_STRING_ID OneLine[] = {Str::EasyBootPriority,     Str::EasyDefaults,    Str::EasySaveAndExit,
                                   Str::EasyAdvancedMode,     Str::EasyTuningTitle, Str::EasySataInformation,
                                   Str::EasyBootMenu,         Str::EasySwitchAll,   Str::EasyCpuVoltage,
                                   Str::EasyBoardTemperature, Str::EasyChassisFan1};
  for (const char* Language : {"en-US", "fr-FR", "zh-cht", "chs", "ja-JP", "de-DE", "es-ES", "ru-RU", "ko-KR"}) {
    // The language is set first, then the fixed trees take their texts in it, and then the page is
    // shown; another order would leave old texts on the screen.
    RunInSetup([&] {
      gPlatformLangCache = Language;
      RefreshFixedTrees();
      ShowCurrentPage();
    });
    SettleSetup();
    if (std::string_view(Language) == "ru-RU") Screen().Save("easy-page-ru");
    for (const EFI_STRING_ID Text : OneLine) {
      // GetHiiString gives the text in the language just set, so the search is for the translated
      // words.
      const auto Area = FindText(ToUtf8(GetHiiString(Text)));
      ASSERT_TRUE(Area) << Language << ": " << Text;
      EXPECT_LE(Area->Bottom - Area->Top, LineHeight) << Language << ": " << ToUtf8(GetHiiString(Text));
      EXPECT_LE(Area->Right, Theme::DesignWidth) << Language;
    }
  }
}

TEST_F(EasyPage, IsWholeOnAWideLowScreen) {
  // The mode is offered before the setup enters its graphics, so that the page is laid out for it.
  Screen().OfferModes({{1024, 600}});
  EnterEasyMode();
  Screen().Save("easy-page-1024x600");
  for (const char* Text : {"Boot Menu(F8)", "Search on FAQ", "Airo Control", "M.2: N/A", "Normal", "Performance"}) {
    const auto Place = FindText(Text);
    // A missing text ends the test here and prints the texts that are shown, as Place could not be
    // dereferenced below.
    ASSERT_TRUE(Place) << Text << testing::PrintToString(ShownTexts());
    EXPECT_LE(Place->Bottom, 600) << Text;
  }
}

}  // namespace
