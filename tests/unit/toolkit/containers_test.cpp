/*
 * Drives lists, tree nodes, removable items and a dialog box with simulated keys, wheel and
 * pointer, then checks scroll offsets, the focus, the texts shown and painted pixels. Controls are
 * made through Add, which ties them to the fixture's event record, and FocusFirst gives the keys a
 * place to start. ListTest holds one scrolling list whose rows go into Items; the negative Y of
 * Items is the scrolled distance. TreeTest reuses that list for nodes nested through their content
 * views. A test that changes a view directly calls Settle, or sends input, before it reads the
 * result.
 */
#include "gui/toolkit/containers/dialog_container.h"
#include "gui/toolkit/containers/row_container.h"
#include "gui/toolkit/containers/tree_node_container.h"
#include "gui/toolkit/containers/vertical_list_container.h"
#include "gui/toolkit/controls/removable_item.h"
#include "gui/toolkit/controls/separator.h"
#include "resources/image_ids.h"
#include "tests/unit/toolkit/controls_fixture.h"

namespace {

using namespace Host;
using namespace Prop;
using testing::ElementsAre;
using testing::IsEmpty;

// The list covers (100, 100) to (400, 350).
class ListTest : public BoundControlsTest {
 protected:
  static constexpr int RowHeight = 32;

  // Each row gets a text, which makes it focusable, so FocusFirst lands on "Row 0". Sixty rows
  // make 60 * 32 = 1920 pixels of content, and 1920 - 250 = 1670 is the furthest the list can
  // scroll.
  void AddRows(int Count) {
    for (int Row = 0; Row < Count; ++Row) {
      Add<CButton>(Items, {Width(280), Height(RowHeight), Background(Theme::Band), FocusBackground(Theme::Accent)},
                   "Row " + std::to_string(Row));
    }
    FocusFirst();
  }

  // Needs a focused view. The bottom edge is taken as the view's top plus the tree row height,
  // whatever the height of the view itself.
  bool FocusIsInSight() const {
    const CView* Focused = CFocusChain::GetInstance().GetFocusedView();
    return Focused->GetAbsY() >= 100 && Focused->GetAbsY() + Theme::TreeRowHeight <= 350;
  }

  // The top and the length of the thumb, as painted.
  static std::pair<int, int> Thumb() {
    // Collects the white pixels of one column through the scroll bar, relative to the top of the
    // list. The count equals the length because the thumb is one unbroken run; without a thumb the
    // result is {0, 0}.
    std::vector<int> Rows;
    for (int Y = 0; Y < 768; ++Y) {
      if (Screen().At(391, Y) == 0xFFFFFF) Rows.push_back(Y - 100);
    }
    return {Rows.empty() ? 0 : Rows.front(), Rows.size()};
  }

  // Declared before Items, whose initializer reads it.
  CVerticalListContainer* List = Add<CVerticalListContainer>(Content(), {X(100), Y(100), Width(300), Height(250)});
  CView* Items = List->GetContentView();
};

TEST_F(ListTest, KeysAndWheelScrollSixtyRowsAndKeepTheFocusInSight) {
  AddRows(60);
  // Scrolled is the distance from the top of the content. The thumb is 250 * 250 / 1920, rounded
  // to 33 pixels, so its top can go no lower than 250 - 33 = 217. The last two checks read the
  // pixels just above and just below the list, where a row painted without clipping would show.
  const auto Expect = [this](const char* Focus, int Scrolled) {
    EXPECT_EQ(FocusedText(), Focus);
    EXPECT_EQ(Items->GetY(), -Scrolled) << Focus;
    EXPECT_EQ(Thumb(), std::pair(std::min(Scrolled * 250 / 1920, 217), 33)) << Focus;
    EXPECT_TRUE(FocusIsInSight()) << Focus;
    EXPECT_EQ(Screen().At(110, 99), Screen().At(0, 0));
    EXPECT_EQ(Screen().At(110, 350), Screen().At(0, 0));
  };

  Press(SCAN_UP);
  Expect("Row 0", 0);
  Press(SCAN_DOWN, 8);
  // Row 8 ends at 9 * 32 = 288, so the list scrolls by 288 - 250 = 38, just enough to show it
  // whole.
  Expect("Row 8", 9 * RowHeight - 250);
  Screen().Save("list");
  Press(SCAN_PAGE_DOWN);
  // A page moves the content by the height of the list: 38 + 250 = 288, which is a row boundary.
  Expect("Row 10", 9 * RowHeight);
  Press(SCAN_PAGE_DOWN);
  // 288 + 250 = 538 would cut through row 16, which starts at 512, so the list stops at 512 and
  // shows that row whole.
  Expect("Row 17", 16 * RowHeight);
  Mouse().Wheel(-2);
  Expect("Row 15", 15 * RowHeight);
  Press(SCAN_PAGE_UP);
  // 480 - 250 = 230 lies inside row 7, so the focus goes to row 8, the first one that is entirely
  // in view.
  Expect("Row 8", 15 * RowHeight - 250);
  Press(SCAN_END);
  Expect("Row 59", 1670);
  Mouse().Wheel(1);
  Press(SCAN_PAGE_DOWN);
  Expect("Row 59", 1670);
  Press(SCAN_UP, 8);
  Press(SCAN_PAGE_DOWN);
  // Eight steps up from row 59 reach row 51 and scroll to its top at 1632. Another page is cut off
  // at 1670, where row 53, starting at 1696, is the first whole row.
  Expect("Row 53", 1670);
  Press(SCAN_HOME);
  Expect("Row 0", 0);

  // Keys that come faster than the scrolling ends.
  for (int Key = 0; Key < 20; ++Key) Keyboard().Queue({SCAN_DOWN, CHAR_NULL});
  Settle(300ms);
  Expect("Row 20", 21 * RowHeight - 250);
}

// The pointer rests 48 pixels below the top of the list. A page down scrolls to 7 * 32 = 224, and
// 224 + 48 = 272 lies in row 8; at the end, 1670 + 48 = 1718 lies in row 53. No pointer event
// arrives in between, so the hover has to follow the scrolling by itself.
TEST_F(ListTest, TheRowUnderAStillPointerIsTheHoveredOneAfterKeysScroll) {
  AddRows(60);
  const auto Hovered = [this] {
    std::vector<std::string> Rows;
    for (CView* Row : Items->Children()) {
      const auto* Button = static_cast<CButton*>(Row->GetElement());
      if (Button->IsHovered()) Rows.push_back(ToUtf8(Button->Text->GetText()));
    }
    return Rows;
  };
  Mouse().MoveTo(200, 100 + RowHeight + RowHeight / 2);
  EXPECT_THAT(Hovered(), ElementsAre("Row 1"));
  Press(SCAN_PAGE_DOWN);
  EXPECT_THAT(Hovered(), ElementsAre("Row 8"));
  Press(SCAN_END);
  Settle(500ms);
  EXPECT_THAT(Hovered(), ElementsAre("Row 53"));
}

TEST_F(ListTest, AFocusThatPassesTheRowUnderThePointerLeavesItHovered) {
  for (int Row = 0; Row < 4; ++Row) {
    auto* Line = Add<CRowContainer>(
        Items, {Width(280), FitHeight(), HoverBackground(Theme::Band), FocusBackground(Theme::Accent)});
    Add<CButton>(Line->GetContentView(), {Width(200), Height(RowHeight)}, "Row " + std::to_string(Row));
  }
  FocusFirst();
  Settle();
  const int Pitch = Items->GetFirstChild()->GetHeight();
  // Samples to the right of the 200 pixel button but still inside the row, so the colour is the
  // row's own background.
  const auto Colour = [&](int Row) { return Screen().At(350, 100 + Row * Pitch + Pitch / 2); };
  Mouse().MoveTo(200, 100 + Pitch + Pitch / 2);
  Press(SCAN_DOWN);
  // The focus colour wins over the hover colour while a row has both. The mask drops the alpha
  // byte, which screen pixels do not carry.
  EXPECT_EQ(Colour(1), Theme::Accent & 0xFFFFFF);
  Press(SCAN_DOWN);
  EXPECT_EQ(Colour(1), Theme::Band & 0xFFFFFF);
  EXPECT_EQ(Colour(2), Theme::Accent & 0xFFFFFF);
}

// As a page does that comes back with its first row focused.
TEST_F(ListTest, AFocusShownAboveBringsItsWholeRowAndTheFirstBackToTheTop) {
  std::vector<CView*> Prompts;
  for (int Row = 0; Row < 20; ++Row) {
    auto* Line = Add<CRowContainer>(Items, {Width(280), FitHeight(), TopMargin(4)});
    Prompts.push_back(Add<CButton>(Line->GetContentView(), {Width(200), Height(RowHeight)}, "Row")->GetView());
  }
  // Moves the focus and names the view to show before the event climbs from the prompt to the
  // list. The prompt is the button inside a row, not the row itself.
  const auto ShowFocus = [](CView* Prompt) {
    CFocusChain::GetInstance().SetFocus(Prompt);
    gScrollTarget = Prompt;
    Prompt->PostEventToAncestor(EVENT_FOCUS_SHOWN);
    Settle();
  };
  Settle();
  const int Pitch = Items->GetFirstChild()->GetHeight();
  ShowFocus(Prompts.back());
  // The next step must scroll upwards, so the list has to be away from its top first.
  ASSERT_LT(Items->GetY(), 0);
  ShowFocus(Prompts[5]);
  // The offset is that of the whole row, including what lies above its button.
  EXPECT_EQ(Items->GetY(), -5 * Pitch);
  ShowFocus(Prompts.front());
  EXPECT_EQ(Items->GetY(), 0);
}

TEST_F(ListTest, DraggingScrollsFlingsAndClicksNothing) {
  AddRows(60);
  Mouse().Drag(200, 300, 200, 200);
  EXPECT_EQ(Items->GetY(), -100);
  // 100 * 250 / 1920 = 13, rounded down.
  EXPECT_EQ(Thumb().first, 13);
  EXPECT_THAT(Activations(), IsEmpty());

  // The thumb now covers 113 to 146, so a press at 130 takes hold of it. The expected move is 1920
  // * 57 / 456 = 240, which puts the content at -340.
  Mouse().Drag(392, 130, 392, 187, 8);
  Settle(1s);
  EXPECT_EQ(Items->GetY(), -100 - 1920 * 57 / 456);

  // The drag itself covers 230 of the 340 pixels; the fling after it covers the rest and has to
  // stop at the top.
  Mouse().Drag(200, 110, 200, 340, 5);
  Settle(300ms);
  EXPECT_EQ(Items->GetY(), 0);
  Mouse().Drag(200, 340, 200, 110, 5);
  // The key arrives while the list may still be flung, and the focused row must be in view once
  // everything has come to rest.
  Press(SCAN_DOWN);
  Settle(2s);
  EXPECT_TRUE(FocusIsInSight());
}

// As with a thousand boot options.
TEST_F(ListTest, TheThumbOfVeryLongContentIsTenPixelsAndEndsAtTheBottom) {
  AddRows(1);
  Items->GetFirstChild()->SetHeight(12500);
  Settle();
  // In proportion the thumb would be 250 * 250 / 12500 = 5 pixels long, so the minimum of 10
  // applies.
  EXPECT_EQ(Thumb(), std::pair(0, 10));
  Items->SetY(250 - 12500);
  Settle();
  // The proportional top, 12250 * 250 / 12500 = 245, would push a 10 pixel thumb past the end, so
  // it stops at 240.
  EXPECT_EQ(Thumb(), std::pair(240, 10));
}

TEST_F(ListTest, ContentOnePixelTooTallMovesOnePixel) {
  AddRows(1);
  // A single row fits into the list, so no thumb is painted.
  EXPECT_EQ(Thumb().second, 0);
  Items->GetFirstChild()->SetHeight(251);
  Mouse().Drag(200, 300, 200, 200);
  EXPECT_EQ(Items->GetY(), -1);
}

TEST_F(ListTest, PagesCanShowTheFocusedOrTheLastItem) {
  AddRows(30);
  List->ShowLastItem();
  Settle();
  EXPECT_TRUE(Shows("Row 29"));
  List->GetView()->OnEvent(EVENT_FOCUS_SHOWN);
  // Neither showing the last item nor the event sent to the list takes the focus away from the
  // first row.
  EXPECT_EQ(FocusedText(), "Row 0");
}

class TreeTest : public ListTest {
 protected:
  // Children of a node belong into its content view, which is why callers pass GetContentView() as
  // Parent. HasChildren makes the node expandable.
  CTreeNodeContainer* AddNode(CView* Parent, std::string_view Title, bool HasChildren = false) {
    return Add<CTreeNodeContainer>(Parent,
                                   {Width(300), FitHeight(), FontSize(16), TopMargin(2), Expandable(HasChildren),
                                    CollapsedImage(Img::TreeCollapsed), ExpandedImage(Img::TreeExpanded),
                                    ActionImage(Img::TreeAdd), HoverActionImage(Img::TreeAddHover)},
                                   Title);
  }
};

TEST_F(TreeTest, NodesExpandCollapseAndWalkDepthFirst) {
  auto* Top = AddNode(Items, "Top", true);
  auto* Inner = AddNode(Top->GetContentView(), "Inner", true);
  AddNode(Inner->GetContentView(), "Leaf");
  AddNode(Inner->GetContentView(), "Hidden")->SetState(ITEM_STATE_HIDDEN);
  auto* Last = AddNode(Items, "Last");
  FocusFirst();
  EXPECT_THAT(ShownTexts(), ElementsAre("Top", "Last"));

  // Right opens Top, Down goes to Inner, Right opens it, and Down reaches Leaf. The next Down
  // passes over the hidden node to Last, and the final one finds nothing further and stays.
  for (const auto Key : {SCAN_RIGHT, SCAN_DOWN, SCAN_RIGHT, SCAN_DOWN, SCAN_DOWN, SCAN_DOWN}) Press(Key);
  EXPECT_THAT(ShownTexts(), ElementsAre("Top", "Inner", "Leaf", "Last"));
  EXPECT_TRUE(Last->IsFocused());
  // Top, Inner and Leaf lie above it at 27 pixels each; the hidden node takes no room.
  EXPECT_EQ(Last->GetView()->GetY(), 3 * 27);
  Press(SCAN_UP);
  Keyboard().Press(u'\r');
  Mouse().Click(370, FindText("Inner")->Top + 10);
  Mouse().Click(300, FindText("Inner")->Top + 10);
  Mouse().MoveTo(370, FindText("Leaf")->Top + 10);
  Screen().Save("tree");
  // Enter reports Leaf, and the two clicks on Inner's row report a single activation between them.
  EXPECT_THAT(Activations(), ElementsAre("Leaf=0", "Inner=0"));

  // Closing a drop-down sends this; the titles are no items, and must survive it.
  Inner->GetView()->OnEvent(EVENT_REORDER);
  // x = 121 is just outside the spot that toggles Top and x = 120 is its last column, so only the
  // second click collapses the node.
  Mouse().Click(121, 110);
  EXPECT_THAT(ShownTexts(), ElementsAre("Top", "Inner", "Leaf", "Last"));
  Mouse().Click(120, 110);
  EXPECT_THAT(ShownTexts(), ElementsAre("Top", "Last"));
  EXPECT_EQ(Last->GetView()->GetY(), 27);
}

TEST_F(TreeTest, PagingScrollsAndReturnsAtBothEnds) {
  for (int Group = 0; Group < 3; ++Group) {
    auto* Node = AddNode(Items, "Group " + std::to_string(Group), true);
    for (int Leaf = 0; Leaf < 8; ++Leaf) AddNode(Node->GetContentView(), "Leaf " + std::to_string(Group * 10 + Leaf));
  }
  // Opens the three groups at once, giving 27 nodes of 27 pixels.
  List->GetView()->BroadcastEvent(EVENT_EXPAND);
  FocusFirst();
  Press(SCAN_PAGE_DOWN);
  // Accepts -276 to -250, a full page plus less than one row.
  EXPECT_NEAR(Items->GetY(), -250 - 13, 13);
  Press(SCAN_PAGE_DOWN, 3);
  EXPECT_EQ(FocusedText(), "Leaf 27");
  EXPECT_TRUE(FocusIsInSight());
  Press(SCAN_PAGE_UP, 3);
  EXPECT_EQ(Items->GetY(), 0);

  List->GetView()->BroadcastEvent(EVENT_COLLAPSE);
  Settle();
  EXPECT_THAT(ShownTexts(), ElementsAre("Group 0", "Group 1", "Group 2"));
}

// Activations carry a value that tells how they came about: 0 for a click on the delete image or
// the Delete key, 3 for a middle click on the text or F4. Enter, a plain click on the text and a
// middle click on the delete image report nothing.
TEST_F(ListTest, RemovableItemsReportTheirSpotAndMayBeRemovedByIt) {
  const auto AddItem = [this](std::string_view Text) {
    return Add<CRemovableItem>(Items,
                               {Width(280), Height(RowHeight), HoverBackground(Theme::Band),
                                DeleteImage(Img::ItemDelete), HoverDeleteImage(Img::ItemDeleteHover)},
                               Text);
  };
  const Weak First = AddItem("A");
  AddItem("B");
  FocusFirst();
  Keyboard().Press(u'\r');
  Mouse().Click(200, 116);
  Mouse().Click(370, 116, PointerButton::Middle);
  EXPECT_THAT(Events, IsEmpty());
  EXPECT_EQ(Screen().At(369, 115), Theme::Accent & 0xFFFFFF);

  Mouse().Click(370, 116);
  Mouse().Click(200, 116, PointerButton::Middle);
  for (const auto Key : {SCAN_DOWN, SCAN_F4, SCAN_DELETE}) Press(Key);
  EXPECT_THAT(Activations(), ElementsAre("A=0", "A=3", "B=3", "B=0"));

  // Replaces the recording callback with one that removes the item while its own event is being
  // handled. The handle is weak, so it turns false once the item is gone.
  First->SetCallback([First](void*, ControlEvent&) { First->GetView()->RemoveFromParent(); });
  Mouse().Click(370, 116);
  // Hover and focus both change after the removal and must not reach for the destroyed item.
  Mouse().MoveTo(200, 140);
  Press(SCAN_UP);
  EXPECT_FALSE(First);
  EXPECT_EQ(FindText("B")->Top, 100);
}

using Dialog = BoundControlsTest;

TEST_F(Dialog, FocusGoesRoundAndOtherKeysAndTicksGoToTheOwner) {
  auto* Box = Add<CDialogContainer>(Content(), {Width(400), Height(200), TimerTicks(5)});
  Add<CSeparator>(Box->GetView(), {Y(100), Width(400), Height(8)});
  std::vector<CButton*> Buttons;
  for (const char* Name : {"Yes", "No", "Cancel"}) {
    // The size is read before the button is added, which puts the three at 0, 100 and 200.
    Buttons.push_back(Add<CButton>(Box->GetView(), {X(100 * Buttons.size()), Width(100), Height(32)}, Name));
  }
  Buttons[1]->SetState(ITEM_STATE_GRAYED);
  FocusFirst();
  // The grayed "No" is passed over, and Down from the last button and Up from the first wrap
  // around.
  for (const auto& [Key, Focus] : {std::pair{SCAN_RIGHT, "Cancel"}, {SCAN_DOWN, "Yes"}, {SCAN_UP, "Cancel"}}) {
    Press(Key);
    EXPECT_EQ(FocusedText(), Focus);
  }
  for (const int Y : {103, 104, 105, 106}) EXPECT_EQ(Screen().At(200, Y) == 0xFFFFFF, Y == 104 || Y == 105) << Y;

  Events.clear();
  Press(SCAN_ESC);
  Settle(850ms);
  // Five ticks are 500 ms. The timer has been running since before the record was cleared, so 850
  // ms can hold two of its events; their order relative to the cancel does not matter.
  EXPECT_THAT(Events, testing::UnorderedElementsAre(CONTROL_EVENT_CANCEL, CONTROL_EVENT_TIMER, CONTROL_EVENT_TIMER));

  // With nothing left to focus, the search has to end.
  for (CButton* Button : Buttons) Button->SetState(ITEM_STATE_GRAYED);
  Keyboard().Press(u'\t');
  Box->GetView()->RemoveFromParent();
  Events.clear();
  // Two timer periods go by without an event, so removing the box has ended its timer.
  Settle(1s);
  EXPECT_THAT(Events, IsEmpty());
}

}  // namespace
