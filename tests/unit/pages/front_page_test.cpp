/*
 * Drives the front page, the boot order page and the boot menu with a simulated mouse and
 * keyboard, and checks both what the screen shows and what ends up in the stored variables. The
 * first two tests call plain functions with byte tables and need no running setup. The others
 * enter graphical setup, mostly bring up the front page through Open, and find buttons and rows by
 * their captions. Where a test uses sample boot options, it creates them before setup is entered,
 * and their Started list records the launched ones by option number.
 */
#include "gui/pages/start/front_page.h"

#include "boot/options/option_order.h"
#include "boot/post/post_state.h"
#include "boot/variables.h"
#include "engine/strings/languages.h"
#include "engine/variables/variable_list.h"
#include "gui/pages/model/layout.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/screens/easy_page.h"
#include "gui/pages/screens/main_frame.h"
#include "gui/pages/start/boot_menus.h"
#include "gui/pages/start/boot_pages.h"
#include "gui/pages/styles.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/system/legacy_bios.h"
#include "tests/support/sample_options.h"
#include "tests/support/setup.h"

namespace {

using namespace Host;
using testing::ElementsAre;
using testing::ElementsAreArray;

// With nothing stored, the page shows its buttons in this order. ButtonOrder looks up these same
// captions, so one that is not on the screen fails there at value().
constexpr const char* TableOrder[] = {"Enter Setup", "Leave Setup", "Built-in Shell", "Boot Order", "Boot Menu"};

// Gives a braced list a type, which EXPECT_EQ cannot deduce from bare braces.
std::vector<uint16_t> Rows(std::initializer_list<uint16_t> Entries) { return Entries; }

// Stored bytes are read as little-endian 16-bit row numbers, from 5 for Enter Setup to 9 for Boot
// Menu. A placed button changes places with the one that stood there, so a lone 9 turns 5 6 7 8 9
// into 9 6 7 8 5. The odd last byte of {9, 0, 8} counts for nothing, and so do entries beyond the
// fifth.
TEST(FrontPageOrder, EachButtonComesOnceWhateverIsStored) {
  using namespace FrontPageRow;
  const struct {
    std::vector<uint8_t> Stored;
    std::vector<uint16_t> Planned;
  } Cases[] = {
      {{}, Rows({EnterSetup, LeaveSetup, Shell, BootPage, BootMenu})},
      {{9, 0, 8, 0, 7, 0, 6, 0, 5, 0}, Rows({BootMenu, BootPage, Shell, LeaveSetup, EnterSetup})},
      // An entry that names no button holds up the rest, and the table's order fills in.
      {{8, 0, 3, 0, 9, 0}, Rows({BootPage, LeaveSetup, Shell, EnterSetup, BootMenu})},
      {{6, 0, 6, 0, 5, 0}, Rows({LeaveSetup, EnterSetup, Shell, BootPage, BootMenu})},
      {{9, 0, 8}, Rows({BootMenu, LeaveSetup, Shell, BootPage, EnterSetup})},
      {{0xFF, 0xFF, 5, 0}, Rows({EnterSetup, LeaveSetup, Shell, BootPage, BootMenu})},
      {{6, 0, 5, 0, 7, 0, 8, 0, 9, 0, 5, 0, 6, 0}, Rows({LeaveSetup, EnterSetup, Shell, BootPage, BootMenu})},
  };
  for (const auto& [Stored, Planned] : Cases) {
    EXPECT_EQ(PlanFrontPageOrder(Stored), Planned) << testing::PrintToString(Stored);
  }
}

// The length of 12 covers the 4-byte header, two 16-bit fields and a 4-byte string area of 'x'
// with zeros. The end node of type 0x7F follows and is not part of that length.
Bytes BbsPath(uint16_t DeviceType) {
  return ByteWriter{}
      .U8(5)
      .U8(1)
      .U16(12)
      .U16(DeviceType)
      .U16(0)
      .U8('x')
      .U8(0)
      .U8(0)
      .U8(0)
      .U8(0x7F)
      .U8(0xFF)
      .U16(4)
      .Take();
}

// Drive is also the fallback: a PCI path gets it, and so do two bytes that are too short for a
// 4-byte node header.
TEST(BootDeviceClass, FollowsTheFirstNodeOfThePath) {
  // The length of 24 is the 4-byte header and the 20 zero bytes behind it.
  const Bytes CdRom = ByteWriter{}.U8(4).U8(2).U16(24).Append(Bytes(20)).U8(0x7F).U8(0xFF).U16(4).Take();
  const struct {
    Bytes Path;
    BootDeviceClass Class;
  } Cases[] = {
      {BbsPath(BBS_FLOPPY), BootDeviceClass::Floppy},
      {BbsPath(BBS_HARDDISK), BootDeviceClass::Drive},
      {BbsPath(BBS_CDROM), BootDeviceClass::Disc},
      {BbsPath(BBS_PCMCIA), BootDeviceClass::Drive},
      {BbsPath(BBS_USB), BootDeviceClass::Usb},
      {BbsPath(BBS_EMBED_NETWORK), BootDeviceClass::Drive},
      {CdRom, BootDeviceClass::Disc},
      {PciDevicePath(3), BootDeviceClass::Drive},
      {Bytes{1, 2}, BootDeviceClass::Drive},
  };
  for (const auto& [Path, Class] : Cases) EXPECT_EQ(GetDevicePathClass(Path), Class);
  // This test creates no boot option 0x1234, so the number alone has to give the fallback.
  EXPECT_EQ(GetBootOptionDeviceClass(0x1234), BootDeviceClass::Drive);
}

class FrontPage : public SetupTest {
 protected:
  // Graphical setup must be running already. Settling lets the page come to rest before a
  // caption's position is read.
  static void Open() {
    RunInSetup([] { ShowFrontPage(); });
    SettleSetup();
  }
  // The buttons' captions from left to right.
  static std::vector<std::string> ButtonOrder() {
    // Left comes first in the pair, so a plain sort puts the captions in screen order.
    std::vector<std::pair<int, std::string>> Found;
    for (const char* Caption : TableOrder) Found.emplace_back(FindText(Caption).value().Left, Caption);
    std::ranges::sort(Found);
    std::vector<std::string> Order;
    for (auto& [Left, Caption] : Found) Order.push_back(Caption);
    return Order;
  }
  // Presses 40 pixels above the caption, on the button but off its text. Both places are looked up
  // before the mouse moves, because the buttons may shift during the drag.
  static void Drag(std::string_view From, std::string_view To) {
    const auto Start = FindText(From).value();
    const auto End = FindText(To).value();
    Mouse().Drag((Start.Left + Start.Right) / 2, Start.Top - 40, (End.Left + End.Right) / 2, End.Top - 40, 12);
    SettleSetup();
  }
  static OptionOrder StoredOrder() { return ReadBootOrder(); }
};

TEST_F(FrontPage, DraggedOrderIsSavedAndComesBack) {
  EnterGraphicalSetup();
  Open();
  EXPECT_THAT(ButtonOrder(), ElementsAreArray(TableOrder));
  EXPECT_TRUE(Shows("Drag the buttons to arrange them as you like."));
  Mouse().MoveTo(FindText("Built-in Shell").value());
  SettleSetup();
  Screen().Save("front-page");

  // The dragged button takes the third place and the two that it passes each move one to the left.
  Drag("Enter Setup", "Built-in Shell");
  EXPECT_THAT(ButtonOrder(), ElementsAre("Leave Setup", "Built-in Shell", "Enter Setup", "Boot Order", "Boot Menu"));
  EXPECT_FALSE(FrontPageOrderVariable.Read()) << "written before a save";
  RunInSetup(SaveFrontPageOrder);
  // Row numbers are stored, not positions: 6 7 5 8 9 is Leave Setup, Built-in Shell, Enter Setup,
  // Boot Order, Boot Menu.
  EXPECT_EQ(ReadArray<uint16_t>(FrontPageOrderVariable.Read().value()), Rows({6, 7, 5, 8, 9}));

  // A save without a drag leaves the variable alone.
  FrontPageOrderVariable.Write(ElementBytes(Rows({9, 8, 7, 6, 5})));
  RunInSetup(SaveFrontPageOrder);
  // The page still shows 6 7 5 8 9, so a needless second write would be seen here.
  EXPECT_EQ(ReadArray<uint16_t>(FrontPageOrderVariable.Read().value()), Rows({9, 8, 7, 6, 5}));

  // The moved button keeps its own action in its new place.
  ClickText("Enter Setup");
  EXPECT_TRUE(Shows("Advanced Mode"));
  // The order written behind the page's back is picked up when setup is entered anew.
  LeaveGraphicalSetup();
  EnterGraphicalSetup();
  Open();
  EXPECT_THAT(ButtonOrder(), ElementsAre("Boot Menu", "Boot Order", "Built-in Shell", "Leave Setup", "Enter Setup"));
}

TEST_F(FrontPage, BootPageWritesTheDraggedOrderAndKeepsHiddenOptionsInPlace) {
  SampleOptions Options{{u"First Disk"}, {u"Hidden Tool", LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN}, {u"Third Disk"}};
  EnterGraphicalSetup();
  Open();
  ClickText("Boot Order");
  EXPECT_TRUE(Shows("Drag the boot options into the order"));
  EXPECT_FALSE(Shows("Hidden Tool"));
  Screen().Save("boot-page");

  const auto First = FindText("First Disk").value();
  const auto Third = FindText("Third Disk").value();
  // The drop lies 8 pixels below the last row, so the dragged option lands after it.
  Mouse().Drag(First.Left, (First.Top + First.Bottom) / 2, First.Left, Third.Bottom + 8, 12);
  SettleSetup();
  EXPECT_LT(FindText("Third Disk")->Top, FindText("First Disk")->Top);
  // The first ESC raises the question and the second puts it away, with the page and the drag
  // still there.
  Keyboard().Press(SCAN_ESC);
  EXPECT_TRUE(Shows("Save configuration and exit?"));
  Keyboard().Press(SCAN_ESC);
  EXPECT_TRUE(Shows("Drag the boot options into the order"));
  // The drag alone has written nothing. Option 1, the hidden one, stands last here and also in the
  // 2 0 1 that Apply writes.
  EXPECT_EQ(StoredOrder(), OptionOrder({0, 2, 1}));

  ClickText("Apply");
  ClickText("Ok");
  EXPECT_EQ(StoredOrder(), OptionOrder({2, 0, 1}));
  EXPECT_EQ(GetCachedBootOrder(), OptionOrder({2, 0, 1})) << "a later save would write the old order back";
  EXPECT_EQ(gCurrentPageTree, gFrontPageTree.Get());
  EXPECT_TRUE(Shows("Drag the buttons to arrange them as you like."));
}

TEST_F(FrontPage, BbsMenuBootsThePickAndLeavesOutHiddenOptions) {
  SampleOptions Options{{u"First Disk"}, {u"Hidden Tool", LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN}, {u"Third Disk"}};
  EnterGraphicalSetup();
  Open();
  ClickText("Boot Menu");
  EXPECT_TRUE(Shows("Choose a device to start from it now."));
  EXPECT_TRUE(Shows("First Disk"));
  EXPECT_FALSE(Shows("Hidden Tool"));
  Screen().Save("bbs-menu");

  ClickText("Third Disk");
  SettleSetup();
  EXPECT_THAT(Options.Started, ElementsAre(2));
  EXPECT_TRUE(Shows("Drag the buttons to arrange them as you like.")) << "the launch came back to the front page";

  ClickText("Boot Menu");
  // The flag is global, so the test clears it again itself. A launch that got through would make
  // the list 2, 0.
  gPostFlags.StayInSetup = true;
  ClickText("First Disk");
  EXPECT_THAT(Options.Started, ElementsAre(2)) << "launches are blocked";
  gPostFlags.StayInSetup = false;
  ClickText("Back");
  ClickText("Ok");
  EXPECT_TRUE(Shows("Drag the buttons to arrange them as you like."));
}

TEST_F(FrontPage, KeyboardAloneReachesEveryButton) {
  SampleOptions Options{{u"First Disk"}};
  EnterGraphicalSetup();
  Open();
  EXPECT_EQ(FocusedText(), "Enter Setup");
  for (const char* Caption : {"Leave Setup", "Built-in Shell", "Boot Order"}) {
    Keyboard().Press(SCAN_RIGHT);
    EXPECT_EQ(FocusedText(), Caption);
  }
  PressEnter();
  EXPECT_EQ(FocusedText(), "First Disk");
  // ESC raises the question and Enter accepts it, which leads back to the front page with its
  // first button focused.
  Keyboard().Press(SCAN_ESC);
  PressEnter();
  EXPECT_EQ(gShownPageTree, gFrontPageTree.Get());
  EXPECT_EQ(FocusedText(), "Enter Setup");
  for (int Step = 0; Step < 4; ++Step) Keyboard().Press(SCAN_RIGHT);
  EXPECT_EQ(FocusedText(), "Boot Menu");
  PressEnter();
  EXPECT_EQ(FocusedText(), "First Disk");
  PressEnter();
  EXPECT_THAT(Options.Started, ElementsAre(0));
}

TEST_F(FrontPage, WithoutABootOrderTheBootPageIsEmptyAndWritesNothing) {
  EnterGraphicalSetup();
  // The variable goes after setup is entered and before the page looks for it.
  BootOrderVariable.Delete();
  Open();
  // Starts as success, so EFI_NOT_FOUND can come only from the call.
  EFI_STATUS Filled = EFI_SUCCESS;
  RunInSetup([&] { Filled = FillBootPageList(); });
  EXPECT_EQ(Filled, EFI_NOT_FOUND);
  ClickText("Boot Order");
  ClickText("Apply");
  ClickText("Ok");
  // Apply must not create an empty variable either.
  EXPECT_FALSE(BootOrderVariable.Read());
  EXPECT_EQ(gShownPageTree, gFrontPageTree.Get());
}

TEST_F(FrontPage, ShellThatIsNowhereLeavesTheFrontPageAsItWas) {
  EnterGraphicalSetup();
  Open();
  ClickText("Built-in Shell");
  SettleSetup();
  EXPECT_EQ(gShownPageTree, gFrontPageTree.Get());
  EXPECT_TRUE(Shows("Boot Order"));
}

TEST_F(FrontPage, WholeOnTheSmallerScreen) {
  // The modes must be on offer before setup is entered, as a mode is chosen on the way in.
  Screen().OfferModes({{1024, 600}});
  SampleOptions Options{{u"First Disk"}, {u"Second Disk"}};
  EnterGraphicalSetup();
  Open();
  for (const char* Caption : TableOrder) EXPECT_LT(FindText(Caption).value().Bottom, 600) << Caption;
  Screen().Save("front-page-600");
  ClickText("Boot Order");
  EXPECT_LT(FindText("Apply").value().Bottom, 600);
  Screen().Save("boot-page-600");
}

// A caption that wraps would make its button taller than the others.
TEST_F(FrontPage, CaptionsStayOnOneLineInEveryLanguage) {
  EnterGraphicalSetup();
  Open();
  // One line of English text is the measure for the other languages.
  const int LineHeight = FindText("Enter Setup")->Bottom - FindText("Enter Setup")->Top;
  for (const char* Language : {"en-US", "fr-FR", "zh-cht", "chs", "ja-JP", "de-DE", "es-ES", "ru-RU", "ko-KR"}) {
    // The language is set before the fixed trees are refreshed, and the page is shown last, so
    // that it is laid out with the new captions.
    RunInSetup([&] {
      gPlatformLangCache = Language;
      RefreshFixedTrees();
      ShowFrontPage();
    });
    SettleSetup();
    if (std::string_view(Language) == "ru-RU") Screen().Save("front-page-ru");
    const std::vector<std::string> Texts = ShownTexts();
    // Stops before last(5), which needs at least five texts. The button captions come at the end
    // of the eight.
    ASSERT_EQ(Texts.size(), 8u) << Language;
    for (const std::string& Caption : std::span(Texts).last(5)) {
      const auto Area = FindText(Caption).value();
      EXPECT_LE(Area.Bottom - Area.Top, LineHeight) << Language << ": " << Caption;
    }
  }
}

TEST_F(FrontPage, BootMenuKeyWorksOnlyOnTheEasyPageOfABoardThatWantsIt) {
  SampleOptions Options{{u"First Disk"}};
  EnterGraphicalSetup();
  uint32_t Attributes = 0;
  // The attributes are read so that the writes below can repeat them; UEFI refuses to overwrite a
  // variable with different ones.
  ASSERT_TRUE(NvramVariable(BoardFeatureStore::Name, BoardFeatureStore::Guid).Read(&Attributes));
  const NvramVariable Switches{BoardFeatureStore::Name, BoardFeatureStore::Guid, Attributes};
  ASSERT_EQ(Switches.Write(Bytes(sizeof(BoardFeatureStore))), EFI_SUCCESS);
  // Static, so that the lambda can take its address without a capture and the tree's pointer stays
  // valid.
  static constexpr ITEM_TYPE Plain;
  RunInSetup([] {
    BuildPageTree(gEasyPageTree, {.Layout = LAYOUT_TYPE::PageContainer, .Look = Styles::Page, .Type = &Plain});
    SwitchToPage(gEasyPageTree);
  });
  Keyboard().Press(SCAN_F8);
  EXPECT_FALSE(Shows("First Disk"));

  // The page is not rebuilt before the next F8, so the switch has to take effect at the key press.
  BoardFeatureStore Board{};
  Board.EasyModeBootMenu = 1;
  Switches.WriteValue(Board);
  Keyboard().Press(SCAN_F8);
  EXPECT_TRUE(Shows("First Disk"));
  Keyboard().Press(SCAN_ESC);

  // The switch is still on here, which leaves the page as the reason that F8 does nothing.
  RunInSetup([] { SwitchToPage(gMainFrameTree); });
  Keyboard().Press(SCAN_F8);
  EXPECT_FALSE(Shows("First Disk"));
}

}  // namespace
