/*
 * Drives the graphical setup with simulated keys and clicks and checks what the Pinboard, the tree
 * map, search and screen capture show and store. A test usually enters the setup, acts through the
 * keyboard, a click or a tab, and compares the rows and texts on the screen with the favourites in
 * memory and the NVRAM variables behind them. The favourites list, the tree map's nodes and the
 * remembered focus item are globals shared with the code under test, so tests also read or reset
 * them directly. Windows and popups stay open between steps, so the order of ESC and Enter presses
 * matters.
 */
#include "boot/security/security.h"
#include "engine/state.h"
#include "engine/strings/strings.h"
#include "gui/pages/model/cached_store.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/screens/main_frame.h"
#include "gui/pages/screens/page_bodies.h"
#include "gui/pages/screens/page_tabs.h"
#include "gui/pages/tools/favourites.h"
#include "gui/pages/tools/screen_capture.h"
#include "gui/pages/tools/search.h"
#include "gui/pages/tools/tree_map.h"
#include "gui/toolkit/images/image_cache.h"
#include "platform/protocols/setup_forms.h"
#include "platform/uefi/text/print.h"
#include "platform/uefi/variable.h"
#include "resources/image_ids.h"
#include "resources/string_ids.h"
#include "tests/support/setup.h"
#include "tests/support/workbench.h"

namespace {

using namespace Host;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

constexpr NvramVariable Pinboard{u"Pinbd", SetupToolsGuid};
// Holds 1 after DeleteAllFavourites and goes back to 0 when a question is pinned; the tests below
// check both changes.
constexpr NvramVariable DeletedAll{u"CheckFavDelAll", SetupToolsGuid, VariableAccess::Stored};

// Reads the list in memory, in its own order, whereas RowPrompts reads the page on the screen.
// Comparing both shows whether the page follows the list.
std::vector<std::string> FavouritePrompts() {
  std::vector<std::string> Prompts;
  for (const SHOWN_CONTROL& Control : ListFavouriteControls()) Prompts.push_back(Narrow(Control.GetPrompt()));
  return Prompts;
}

// Joins the records' raw bytes with no header or separator, which is the layout that the Pinboard
// variable is compared with. No records give an empty buffer.
Bytes RecordBytes(std::initializer_list<FAVOURITE_RECORD> Records) {
  Bytes Data;
  for (const FAVOURITE_RECORD& Record : Records) {
    const ByteSpan One = AsBytes(Record);
    Data.insert(Data.end(), One.begin(), One.end());
  }
  return Data;
}

// Opens the tree map, walks down the tab until the prompt has the focus, pins it with Enter and
// closes the map with ESC. A failing ASSERT returns from this helper alone: the caller goes on,
// with the tree map still open.
void PinFromTreeMap(std::string_view Tab, std::string_view Prompt) {
  Keyboard().Press(SCAN_F3);
  ASSERT_TRUE(Shows("Setup Tree Map"));
  ClickText(Tab);
  while (FocusedText() != Prompt) {
    // On the last row the Down key leaves the focus where it is. Comparing the text before and
    // after the key ends the walk there, which would otherwise loop forever on a missing prompt.
    const std::string Before = FocusedText();
    Keyboard().Press(SCAN_DOWN);
    ASSERT_NE(FocusedText(), Before) << Prompt << " is not in the tree";
  }
  PressEnter();
  Keyboard().Press(SCAN_ESC);
}

// Returns the first control in table order with this exact prompt, or null. The pointer leads into
// gPageTable, so it must not be kept across a rebuild of the tables.
const CONTROL_RECORD* FindControl(std::u16string_view Prompt) {
  for (const PAGE_RECORD& Page : gPageTable) {
    for (const CONTROL_RECORD& Control : Page.Controls) {
      // The handle and the prompt id are tested first, so pages without a handle and controls
      // without a prompt are skipped before a string is looked up.
      if (Page.HiiHandle && Control.Prompt && GetHiiString(Page.HiiHandle, Control.Prompt) == Prompt) return &Control;
    }
  }
  return nullptr;
}

// Leaves the results, or the message about a failed search, on the screen. The caller closes them
// before it searches again.
void Search(std::u16string_view Term) {
  Keyboard().Press(SCAN_F9);
  Keyboard().Type(Term);
  PressEnter();
}

// The constructor runs before the test body, so the flag is stored before the setup is entered.
// Without it, checks such as a list size of 1 after one pin would count the suggestions too.
class Tools : public SetupTest {
 protected:
  // An empty Pinboard, rather than the board's suggestions.
  Tools() { DeletedAll.WriteValue<uint8_t>(1); }
};

TEST_F(Tools, TreeMapPinsOnceAndTheTabEditsThePinnedQuestion) {
  EnterGraphicalSetup();
  // The first setting of the page, right after a subtitle.
  PinFromTreeMap("Boot", "Boot Logo");
  Keyboard().Press(SCAN_F3);
  PressEnter();  // Once more on the same question.
  EXPECT_TRUE(Shows("Pinboard & Shortcut"));
  Keyboard().Press(SCAN_ESC);
  // The question was pinned twice and the list has one record, so a second Enter on a pinned
  // question adds no duplicate.
  ASSERT_EQ(gFavouriteList->size(), 1u);
  EXPECT_EQ(gFavouriteList->front().FormId, SetupForm::Boot);
  // The fixture wrote 1, so it was the pin that cleared the flag.
  EXPECT_EQ(DeletedAll.ReadValue<uint8_t>(), 0);

  // On the Pinboard, Enter does nothing and F4 goes to the question, as the tree map's help says.
  Keyboard().Press(SCAN_F3);
  RunInSetup([] {
    // The row is found by its layout type, not its text, because "Boot Logo" may be shown in the
    // tree as well. With one favourite there is one such row to find.
    FocusNode(
        FindNode(gTreeMapTree.Get(), [](PAGE_NODE& Node) { return Node.LayoutType == LAYOUT_TYPE::RemovableItem; }));
  });
  PressEnter();
  EXPECT_TRUE(Shows("Pinboard & Shortcut"));
  Keyboard().Press(SCAN_F4);
  EXPECT_FALSE(Shows("Pinboard & Shortcut"));
  // F4 closed the tree map and put the focus on the question itself, on its own page.
  EXPECT_EQ(FocusedPrompt(), "Boot Logo");

  OpenTab("Pinboard");
  EXPECT_THAT(RowPrompts(), ElementsAre("Boot Logo"));
  // The Pinboard's row edits the pinned question and not a copy of its value, so the Boot page
  // must show the new choice as well.
  ChooseOption("Boot Logo", "Original Size");
  OpenTab("Boot");
  EXPECT_EQ(RowValue("Boot Logo"), "Original Size");

  // Pinning changes the list in memory; this call is what writes it to the variable that is read
  // next.
  SaveFavourites();
  EXPECT_EQ(Pinboard.Read(), RecordBytes({gFavouriteList->front()}));
}

TEST_F(Tools, StoredRecordsLoadAndRemovalsKeepTheOrder) {
  EnterGraphicalSetup();
  // FindControl's result is dereferenced unchecked, so the prompts must exist, and the setup has
  // to be entered first to have them in the page tables.
  const auto RecordOf = [](std::u16string_view Prompt) { return MakeQuestionRef(*FindControl(Prompt)); };
  const FAVOURITE_RECORD Logo = RecordOf(u"Boot Logo");
  const FAVOURITE_RECORD Delay = RecordOf(u"POST Delay (s)");
  const FAVOURITE_RECORD Mode = RecordOf(u"Setup Mode");
  // Form 4321 stands for a form that the setup no longer has, so this record leads to no control
  // and gives no prompt.
  const FAVOURITE_RECORD Gone{.ControlIndex = 900, .ControlKey = 0, .FormId = 4321};
  const FAVOURITE_RECORD Older{.ControlIndex = 2, .ControlKey = 0, .FormId = SetupForm::Boot};  // No question id.
  Bytes Stored = RecordBytes({Logo, Gone, Delay, Mode, Older});
  Stored.push_back(0x55);  // A broken record at the end.
  // The records can be built only once the page tables exist, which is after the setup was
  // entered. That is why the variable is written this late and the list is then loaded again by
  // hand.
  Pinboard.Write(Stored);
  gFavouriteList.reset();  // As the next boot does, which reads what is stored.
  LoadFavourites();

  // Five records and a stray byte went in and three prompts come out, in stored order. The bad
  // entries between and after the good ones do not stop the load.
  EXPECT_THAT(FavouritePrompts(), ElementsAre("Boot Logo", "POST Delay (s)", "Setup Mode"));
  EXPECT_TRUE(RemoveFavourite(Delay));
  // The first call took the record out, so the second finds nothing and reports false.
  EXPECT_FALSE(RemoveFavourite(Delay));
  OpenTab("Pinboard");
  EXPECT_THAT(RowPrompts(), ElementsAre("Boot Logo", "Setup Mode"));

  // Records of questions that are gone have no row, and go as well.
  DeleteAllFavourites();
  EXPECT_EQ(DeletedAll.ReadValue<uint8_t>(), 1);
  EXPECT_THAT(*gFavouriteList, IsEmpty());
  // The deletion was a direct call made while the Pinboard was open. Leaving the tab and coming
  // back makes the page show its rows anew before they are read.
  OpenTab("Boot");
  OpenTab("Pinboard");
  EXPECT_THAT(RowPrompts(), IsEmpty());
  // Nothing is stored before a save.
  EXPECT_EQ(Pinboard.Read(), Stored);
}

// Other drivers' forms may leave a question without an id.
TEST_F(Tools, AQuestionWithoutAnIdIsFoundByItsPlace) {
  EnterGraphicalSetup();
  RunInSetup([] {
    for (CONTROL_RECORD& Control : FindPageRecordByFormId(SetupForm::Boot)->Controls) {
      // A zero id is set on the loaded record, inside the setup, before anything is pinned. The
      // pin then has to make its record from a question without an id.
      if (Control.Question && Narrow(SHOWN_CONTROL(Control).GetPrompt()) == "Setup Mode") Control.QuestionId = 0;
    }
  });
  PinFromTreeMap("Boot", "Setup Mode");
  ASSERT_EQ(gFavouriteList->size(), 1u);
  // With a key of 0 the record has just the form and the control's index to go by, and the two
  // checks below show that this is enough to find the question again.
  EXPECT_EQ(gFavouriteList->front().ControlKey, 0);
  EXPECT_THAT(FavouritePrompts(), ElementsAre("Setup Mode"));
  OpenTab("Pinboard");
  EXPECT_THAT(RowPrompts(), ElementsAre("Setup Mode"));
}

// A tab of the tree map is remembered as the frame's tabs are; the frame shows its own page after it all the same.
TEST_F(Tools, ATreeMapTabIsTheRememberedFocusItem) {
  EnterGraphicalSetup();
  Keyboard().Press(SCAN_F3);
  ClickText("Boot");
  Keyboard().Press(SCAN_ESC);
  ASSERT_TRUE(gMainFrameFocusItem);
  // The root of the remembered item is the tree map's own tree, so what was remembered is the tab
  // clicked there and not one of the main frame.
  EXPECT_EQ(&GetRootNode(*gMainFrameFocusItem), gTreeMapTree.Get());
  // F2 opens a confirmation over the frame. After "Ok" the focus must land on a question of the
  // frame's page, although the remembered item belongs to the closed tree map.
  Keyboard().Press(SCAN_F2);
  ASSERT_TRUE(Shows("Load Previous Values?"));
  ClickText("Ok");
  EXPECT_FALSE(Shows("Setup Tree Map"));
  EXPECT_EQ(FocusedPrompt(), "System Language");
}

// A favourite added below the rows in sight brings the Pinboard's list down to it.
TEST_F(Tools, TheNewestFavouriteIsInSight) {
  EnterGraphicalSetup();
  Keyboard().Press(SCAN_F3);
  std::string Pinned;
  for (const std::string_view Tab : {"Advanced", "Boot"}) {
    ClickText(Tab);
    // Pins row after row until the Down key no longer moves the focus. With rows A and B, the
    // first round pins A and moves to B, the second pins B and stays there, so the focused text
    // equals Before and the loop ends. Pinned then holds the tab's last row, and after both tabs
    // the newest favourite.
    for (std::string Before; FocusedText() != Before;) {
      Before = Pinned = FocusedText();
      PressEnter();
      Keyboard().Press(SCAN_DOWN);
    }
  }
  ASSERT_GE(gFavouriteList->size(), 12u) << "more than the list shows at once";
  // In the tree, and in the Pinboard.
  EXPECT_EQ(std::ranges::count(ShownTexts(), Pinned), 2) << Pinned;
}

// The expand button names, in its picture and in the label beside it, what it does next.
TEST_F(Tools, TheTreeMapsExpandButtonShowsItsNextStep) {
  EnterGraphicalSetup();
  Keyboard().Press(SCAN_F3);
  // Finds the button by the picture it shows, searching the button's view and the views below it.
  // The result is null when no button shows that picture, which Click turns into a failure.
  const auto ButtonShowing = [](uint16_t Picture) -> CView* {
    // Images are compared by address, so this relies on the cache handing out the same object for
    // the same id. Holding the shared image keeps that address valid during the search.
    const SharedImage Wanted = CImageCache::GetInstance().GetById(Picture);
    // A lambda has no name to call itself by, so it gets itself as its first argument to walk down
    // the children.
    const auto Has = [&](const auto& Self, const CView& View) -> bool {
      if (View.GetImage() == Wanted.get()) return true;
      for (const CView* Child : View.Children()) {
        if (Self(Self, *Child)) return true;
      }
      return false;
    };
    const PAGE_NODE* Button = FindNode(gTreeMapTree.Get(), [&](PAGE_NODE& Node) {
      return Node.LayoutType == LAYOUT_TYPE::Button && Node.GetView() && Has(Has, *Node.GetView());
    });
    return Button ? Button->GetView() : nullptr;
  };
  const auto Click = [](CView* View) {
    ASSERT_TRUE(View);
    // Aims at the middle of the view in screen coordinates: a view at X 100 with a width of 40 is
    // clicked at 120.
    Mouse().Click(View->GetAbsX() + View->GetWidth() / 2, View->GetAbsY() + View->GetHeight() / 2);
  };
  ASSERT_TRUE(Shows("expand all"));
  // The button is looked up again for each click, because its picture changes with its state.
  // Finding it by the expected picture checks the picture as well as the click.
  Click(ButtonShowing(Img::TreeExpanded));
  EXPECT_TRUE(Shows("collapse all"));
  Click(ButtonShowing(Img::TreeCollapsed));
  EXPECT_TRUE(Shows("expand all"));
  EXPECT_TRUE(ButtonShowing(Img::TreeExpanded));
}

TEST_F(Tools, SearchIgnoresCaseLeavesExcludedFormsOutAndOpensTheHit) {
  EnterGraphicalSetup();
  Search(u"sata");
  EXPECT_THAT(RowPrompts(), Contains("SATA Mode"));
  EXPECT_THAT(RowPrompts(), Contains("SATA_3 Hot Plug"));

  // The ports' own page is not searched.
  Keyboard().Press(SCAN_ESC);
  Search(u"usb_");
  // The message quotes the term in capitals although it was typed in small letters.
  EXPECT_TRUE(Shows("Your Search 'USB_' did not match any results."));
  // Enter closes the message and ESC leaves the search, so that the next F9 starts from the main
  // frame.
  PressEnter();
  Keyboard().Press(SCAN_ESC);
  // One character is below the minimum of two, which gives its own message rather than an empty
  // result.
  Search(u"x");
  EXPECT_TRUE(Shows("A query requires a minimum of two characters."));
  PressEnter();
  Keyboard().Press(SCAN_ESC);

  Search(u"hot plug");
  Screen().Save("search_results");
  Keyboard().Press(SCAN_ESC);
  // Mixed case and a space are matched as one term, which narrows the hits to a single row.
  Search(u"SATA_3 hot");
  EXPECT_THAT(RowPrompts(), ElementsAre("SATA_3 Hot Plug"));
  // This is the path shown under the hit. Clicking it closes the results and opens the question's
  // page with the focus on that question.
  ClickText("Advanced\\Storage Configuration");
  SettleSetup();
  EXPECT_TRUE(IsMainFrameShown());
  EXPECT_EQ(FocusedPrompt(), "SATA_3 Hot Plug");
}

// A question that its page hides takes the way to that page with it.
TEST_F(Tools, SearchShowsAPathUnderEachShownResultOnly) {
  EnterGraphicalSetup();
  Search(u"fan");
  EXPECT_THAT(RowPrompts(), Not(Contains("Allow Fan Stop")));
  const std::vector<std::string> Texts = ShownTexts();
  const auto IsPath = [](const std::string& Text) { return Text.starts_with("Monitor"); };
  EXPECT_THAT(Texts, Contains("Monitor\\Fan Control"));
  // Looks for two path texts in a row. A shown result puts its prompt before its path, so two
  // neighbouring paths would mean that a hidden result, such as "Allow Fan Stop", left its path
  // behind.
  EXPECT_EQ(std::ranges::adjacent_find(Texts, [&](auto& A, auto& B) { return IsPath(A) && IsPath(B); }), Texts.end())
      << testing::PrintToString(Texts);
  Screen().Save("search_fan");
}

TEST_F(Tools, EditsInTheResultsShowOnTheQuestionsPage) {
  EnterGraphicalSetup();
  Search(u"sata mode");
  // The value is changed in the results and then read on the page, which shows that both rows
  // stand for the same question.
  ChooseOption("SATA Mode", "RAID");
  Keyboard().Press(SCAN_ESC);
  EXPECT_TRUE(IsMainFrameShown());
  OpenPath("Advanced", {"Storage Configuration"});
  EXPECT_EQ(RowValue("SATA Mode"), "RAID");
}

TEST_F(Tools, ResultsAndTheTreeMapOutliveARebuildOfTheTables) {
  Workbench::Driver Driver;
  EnterGraphicalSetup();
  Search(u"sata mode");
  // New forms arrive while the results are open, which rebuilds the page tables under them. The
  // row must still be there and still change the real question, so it cannot depend on addresses
  // in the old tables.
  Driver.Publish();
  SettleSetup();
  EXPECT_THAT(RowPrompts(), ElementsAre("SATA Mode"));
  ChooseOption("SATA Mode", "RAID");
  Keyboard().Press(SCAN_ESC);
  OpenPath("Advanced", {"Storage Configuration"});
  EXPECT_EQ(RowValue("SATA Mode"), "RAID");

  PinFromTreeMap("Boot", "Setup Mode");
  Keyboard().Press(SCAN_F3);
  // The same test the other way round: the driver's forms go away while the tree map is open and a
  // favourite is pinned.
  Driver.Withdraw();
  SettleSetup();
  EXPECT_TRUE(Shows("Setup Tree Map"));
  EXPECT_TRUE(Shows("Setup Mode"));
  Keyboard().Press(SCAN_ESC);
}

TEST_F(Tools, AUserCannotChangeWhatLiesBehindAGrayedSubmenu) {
  // The access level is set before the setup is entered, so that the pages are built for a user
  // from the start.
  SetSystemAccess(AccessLevel::User);
  EnterGraphicalSetup();
  Search(u"asset");
  EXPECT_THAT(RowPrompts(), Contains("Asset Tag"));
  // The question is grayed because of the submenu that leads to it. Search goes round that
  // submenu, so its row has to carry the state over.
  EXPECT_TRUE(IsRowGrayed("Asset Tag"));
  ClickText("Tool\\Inventory");
  // The click on the path did not leave the results, so the path is no way round the grayed
  // submenu.
  EXPECT_FALSE(IsMainFrameShown());
  Keyboard().Press(SCAN_ESC);

  const CONTROL_RECORD* AssetTag = FindControl(u"Asset Tag");
  // The null test comes first, so a missing control fails the test instead of being dereferenced.
  // Adding is allowed; it is the Pinboard's row that must be grayed.
  ASSERT_TRUE(AssetTag && AddFavourite(*AssetTag));
  OpenTab("Pinboard");
  EXPECT_TRUE(IsRowGrayed("Asset Tag"));
}

TEST(CaptureBmp, StoresTheRowsBottomUp) {
  const Bytes Pixels{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const PoolBuffer File = BuildCaptureBmp(Pixels, 2, 2);
  // A BMP starts with a 14-byte file header and a 40-byte info header, 54 in all, and 2 by 2
  // pixels of 4 bytes add 16.
  ASSERT_EQ(File.size(), 54u + 16);
  EXPECT_EQ(File.data()[0], 'B');
  // The fields are read at their offsets in the format: file size at 2, start of the pixels at 10,
  // width at 18, height at 22, bits per pixel at 28 and size of the pixel data at 34.
  EXPECT_EQ(ReadAt<uint32_t>(File.Span(), 2), 70u);
  EXPECT_EQ(ReadAt<uint32_t>(File.Span(), 10), 54u);
  EXPECT_EQ(ReadAt<int32_t>(File.Span(), 18), 2);
  // A positive height means that the rows run from the bottom up, which is why bytes 9 to 16, the
  // lower row, come first in the file.
  EXPECT_EQ(ReadAt<int32_t>(File.Span(), 22), 2);
  EXPECT_EQ(ReadAt<uint16_t>(File.Span(), 28), 32u);
  EXPECT_EQ(ReadAt<uint32_t>(File.Span(), 34), 16u);
  EXPECT_EQ(Bytes(File.data() + 54, File.data() + 70), (Bytes{9, 10, 11, 12, 13, 14, 15, 16, 1, 2, 3, 4, 5, 6, 7, 8}));
  // 15 bytes are one short of 2 x 2 x 4, so no file is built rather than reading past the end.
  EXPECT_FALSE(BuildCaptureBmp(ByteSpan(Pixels).first(15), 2, 2));
}

TEST_F(Tools, CaptureOverADialogLeavesItWorking) {
  EnterGraphicalSetup();
  // There is no stick yet, so F12 ends in a request for one. The stick is attached afterwards to
  // show that a later capture finds it.
  Keyboard().Press(SCAN_F12);
  EXPECT_TRUE(Shows("Please ensure that USB flash drive with available"));
  PressEnter();

  Drive& Stick = Drive::AttachUsb();
  Keyboard().Press(SCAN_F10);
  ASSERT_TRUE(Shows("Save & reset"));
  Keyboard().Press(SCAN_F12);
  EXPECT_TRUE(Shows("Please select the USB flash drive"));
  PressEnter();
  EXPECT_TRUE(Shows("Image saved in fs0:\\"));
  PressEnter();
  ASSERT_EQ(Stick.FileNames().size(), 1u);
  // The whole screen is stored, at 4 bytes for each pixel after the headers. A screen of 1024 by
  // 768 would give 54 + 3145728 = 3145782 bytes.
  EXPECT_EQ(Stick.Get(Stick.FileNames().front())->size(), 54u + 4 * Screen().Width() * Screen().Height());

  // The save popup is still there, and still closes.
  EXPECT_TRUE(Shows("Save & reset"));
  Keyboard().Press(SCAN_ESC);
  EXPECT_FALSE(Shows("Save & reset"));

  // So is a confirmation, with its own texts and answers.
  Keyboard().Press(SCAN_ESC);
  ASSERT_TRUE(Shows("Quit without saving?"));
  Keyboard().Press(SCAN_F12);
  PressEnter();
  EXPECT_TRUE(Shows("Image saved in fs0:\\"));
  PressEnter();
  EXPECT_TRUE(Shows("Quit without saving?"));
  Keyboard().Press(SCAN_ESC);
  EXPECT_FALSE(Shows("Quit without saving?"));
  EXPECT_TRUE(IsMainFrameShown());
}

TEST_F(Tools, CaptureIsNamedByTheClockAndEscapeWritesNothing) {
  // This drive is attached first and takes fs0, so the stick becomes fs1. The name in the message
  // below shows that the capture went to the stick.
  Drive::Attach(SataDevicePath(0), false);
  Drive& Stick = Drive::AttachUsb();
  EnterGraphicalSetup();
  Keyboard().Press(SCAN_F12);
  Keyboard().Press(SCAN_ESC);
  EXPECT_FALSE(Shows("Please select the USB flash drive"));
  EXPECT_THAT(Stick.FileNames(), IsEmpty());

  // Gives the name 261217235507: the year's last two digits, then month, day, hour, minute and
  // second with two digits each, so second 7 becomes 07.
  Clock().SetCalendar({.Year = 2026, .Month = 12, .Day = 17, .Hour = 23, .Minute = 55, .Second = 7});
  Keyboard().Press(SCAN_F12);
  PressEnter();
  EXPECT_TRUE(Shows("Image saved in fs1:\\261217235507.BMP"));
  PressEnter();
  EXPECT_TRUE(Stick.Get(u"\\261217235507.BMP"));
}

TEST_F(Tools, CaptureReportsAFullAndAProtectedDriveAndLosesNoFile) {
  Drive& Stick = Drive::AttachUsb();
  Stick.Put(u"\\KEEP.TXT", Bytes(100));
  // Far too little for the pixels of a screen. The failed capture must leave no partial file, so
  // KEEP.TXT has to be the only name afterwards.
  Stick.Capacity = 4096;
  EnterGraphicalSetup();
  Keyboard().Press(SCAN_F12);
  PressEnter();
  EXPECT_TRUE(Shows("USB flash drive is out of resources."));
  PressEnter();
  EXPECT_THAT(Stick.FileNames(), ElementsAre(u"\\KEEP.TXT"));

  // The capacity is still 4096, so the write protection has to be reported ahead of the lack of
  // room.
  Stick.WriteProtected = true;
  Keyboard().Press(SCAN_F12);
  PressEnter();
  EXPECT_TRUE(Shows("The USB flash drive is write-protected."));
  PressEnter();
  EXPECT_THAT(Stick.FileNames(), ElementsAre(u"\\KEEP.TXT"));
  EXPECT_TRUE(IsMainFrameShown());
}

}  // namespace
