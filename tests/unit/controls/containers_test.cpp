/*
 * Drives containers with keys and mouse on a simulated screen and checks where children lie, who
 * holds the focus and which events come out. AddButtons fills a container with numbered buttons
 * and lets the layout settle, so a test can name a child by its text and read its bounds at once.
 * Most expected positions follow from sizes, gaps and margins given in the same test. Steps within
 * a test build on one another, so their order matters.
 */
#include "gui/toolkit/containers/grid_containers.h"
#include "gui/toolkit/containers/horizontal_list_container.h"
#include "gui/toolkit/containers/row_container.h"
#include "gui/toolkit/containers/sliding_panel.h"
#include "gui/toolkit/controls/text/button.h"
#include "gui/toolkit/values/value_converter.h"
#include "tests/unit/controls/controls_test.h"

namespace {

class Containers : public ControlsTest {
 protected:
  // Buttons named 1, 2 and so on, which are also their ids.
  std::vector<CButton*> AddButtons(CControl* Parent, int Count, int Width = 100, int Height = 40) {
    std::vector<CButton*> Buttons;
    ItemOrder Ids;
    for (int Id = 1; Id <= Count; ++Id) {
      Buttons.push_back(Pages.Add<CButton>(Parent, At(0, 0, Width, Height), Pressable(FormatDecimal(Id))));
      Ids.push_back(Id);
    }
    // The container's value is the order of its children's ids. The index in the returned vector
    // stays one behind the id: Buttons[2] is "3", wherever it is moved later.
    Parent->SetValue(Ids);
    Settle();
    return Buttons;
  }
};

TEST_F(Containers, NavigationModeDecidesWhatHappensAtTheLastChild) {
  using enum NAV_MODE;
  // Each row names the button focused after one key pressed on "2", the last child. "Before" and
  // "After" are neighbours by order of creation, not by place: "Before" lies below the container,
  // yet Up leads to it.
  const struct {
    NAV_MODE Mode;
    std::string_view AfterRight, AfterDown, AfterUp;
  } Cases[] = {
      {Wrap, "1", "1", "1"},
      {List, "After", "After", "1"},
      {Row, "After", "2", "2"},
      {WrapPassDown, "1", "After", "2"},
      {WrapPassUp, "1", "2", "Before"},
      {WrapPassVertical, "1", "After", "Before"},
      {Closed, "2", "2", "2"},
  };
  Add<CButton>(At(0, 100, 100, 40), Pressable(u"Before"));
  auto* Inner = Add<CPageContainer>(At(0, 0, 400, 40));
  Add<CButton>(At(0, 200, 100, 40), Pressable(u"After"));
  CButton* Last = AddButtons(Inner, 2).back();
  for (const auto& Case : Cases) {
    Inner->ApplyProperties({Prop::NavigationMode(Case.Mode)});
    for (const auto& [Key, Expected] :
         {std::pair(SCAN_RIGHT, Case.AfterRight), {SCAN_DOWN, Case.AfterDown}, {SCAN_UP, Case.AfterUp}}) {
      // The previous key may have moved the focus out of the container, so each key starts from
      // the last child again.
      Focus(Last);
      Press(Key);
      EXPECT_EQ(FocusedText(), Expected) << "mode " << static_cast<int>(Case.Mode) << ", key " << Key;
    }
  }
}

TEST_F(Containers, QuickSwitchThereAndBackLeavesTheFirstPageInPlace) {
  auto* First = Add<CPageContainer>(At(20, 0, 400, 400));
  auto* Second = Add<CPageContainer>(At(20, 0, 400, 400));
  for (const auto& [Old, New] : {std::pair(First, Second), {Second, First}}) {
    Old->StartTransition(PageTransition::FadeOut);
    New->StartTransition(PageTransition::SlideIn);
    Settle(300ms);
    // Proves that the 300 ms leave the transition unfinished; otherwise the second switch would
    // not interrupt the first.
    EXPECT_FALSE(gUiSettled);
  }
  Settle(1s);
  EXPECT_TRUE(gUiSettled);
  for (const CPageContainer* Each : {First, Second}) {
    // The last switch brought First in, so it alone is visible. The hidden page must also be back
    // at full alpha and x 20, with nothing left over from its cut-off transitions.
    EXPECT_EQ(Each->GetView()->IsVisible(), Each == First);
    EXPECT_EQ(Each->GetView()->GetAlpha(), 255);
    EXPECT_EQ(Each->GetView()->GetX(), 20);
  }
}

TEST_F(Containers, PageKeepsOneTimer) {
  Page->ApplyProperties({Prop::TimerTicks(1)});
  Page->ApplyProperties({Prop::TimerTicks(5)});
  // Four reports fit a period of 500 ms, and 2250 ms leaves 250 ms to spare on both sides. A
  // surviving timer of one tick would add its own reports.
  Settle(2250ms);
  EXPECT_EQ(Pages.Reported(CONTROL_EVENT_TIMER).size(), 4u);
}

TEST_F(Containers, TabsScrollActivateAndStopOrWrapAtTheirEnds) {
  auto* Frame = Add<CVorlanSetupPageContainer>(At(0, 0, 1024, 768));
  auto* Tabs =
      Pages.Add<CHorizontalListContainer>(Frame, At(0, 0, 250, 40) + Style{Prop::NoWrap(), Prop::ActivateOnArrival()});
  const auto Buttons = AddButtons(Tabs, 5);
  auto* Body = Pages.Add<CPageContainer>(Frame, At(0, 100, 400, 400));
  auto* Item = Pages.Add<CButton>(Body, At(0, 0, 100, 40), Pressable(u"Item"));
  Focus(Buttons.front());
  Press(SCAN_LEFT);
  EXPECT_EQ(FocusedText(), "1");

  Focus(Item);
  EXPECT_EQ(std::ranges::count(Pages.Events, Item->GetUserData(), &ControlEvent::Item), 1);
  // The keys start from the item in the body, not from a tab, yet they take the row from tab 1 to
  // tab 3.
  Press(SCAN_RIGHT, SCAN_RIGHT);
  // The row moves by whole tabs, and one that its end would cut stays out of sight whole.
  const CView* Viewport = Tabs->GetContentView()->GetParent();
  // 250 pixels hold two whole tabs of 100. Bringing tab 3 into view moves the row by 100: tab 2
  // starts at 0, tab 3 ends at 200, and the remaining 50 pixels are cut from the viewport.
  EXPECT_EQ(Buttons[1]->GetView()->GetAbsX(), 0);
  EXPECT_EQ(Buttons[2]->GetView()->GetBounds().Right, 200);
  EXPECT_EQ(Viewport->GetWidth(), 200);
  EXPECT_EQ(Activations().size(), 2u);

  Tabs->ApplyProperties({Prop::NoWrap(false)});
  // From tab 3 the presses reach 4, 5 and, now that wrapping is allowed, 1.
  Press(SCAN_RIGHT, SCAN_RIGHT, SCAN_RIGHT);
  EXPECT_EQ(FocusedText(), "1");
  EXPECT_EQ(Buttons[0]->GetView()->GetAbsX(), 0);
  EXPECT_EQ(Viewport->GetWidth(), 200);
}

TEST_F(Containers, RowFlowsItsChildrenFitsThemAndReportsTheFocus) {
  auto* Row = Add<CRowContainer>({Prop::Width(250), Prop::FitHeight(), Prop::LeftMargin(10), Prop::TopMargin(2),
                                  Prop::HGap(5), Prop::VGap(4), Prop::RowMode(ROW_MODE::CycleWithTab)});
  const auto Buttons = AddButtons(Row, 3, 100, 20);
  // The second button starts at 10 + 100 + 5 = 115. A third would end at 320, beyond 250, so it
  // opens a line at 2 + 20 + 4 = 26, and the height becomes 26 + 20 + 2 = 48.
  EXPECT_EQ(Buttons[1]->GetView()->GetBounds(), Gfx::IntRect::FromSize(115, 2, 100, 20));
  EXPECT_EQ(Buttons[2]->GetView()->GetBounds(), Gfx::IntRect::FromSize(10, 26, 100, 20));
  EXPECT_EQ(Row->GetView()->GetHeight(), 48);

  Focus(Buttons[2]);
  Press(u'\t');
  EXPECT_TRUE(Buttons[0]->IsFocused());
  EXPECT_THAT(Pages.Reported(CONTROL_EVENT_ROW_FOCUS), ElementsAre("none", "1", "none"));

  Row->ApplyProperties({Prop::RowMode(ROW_MODE::BottomRight), Prop::FitHeight(false), Prop::Width(400)});
  // The last button stands 10 from the right edge, 400 - 10 - 100 = 290, and on the bottom of the
  // height fitted before, 48 - 20 = 28. Its neighbour starts 100 + 5 + 10 further left.
  EXPECT_EQ(Buttons[2]->GetView()->GetBounds(), Gfx::IntRect::FromSize(290, 28, 100, 20));
  EXPECT_EQ(Buttons[1]->GetView()->GetX(), 175);
}

TEST_F(Containers, DraggedItemPassesTwoNeighboursAndKeepsItsId) {
  auto* Grid = Add<CScrollGridContainer>(At(0, 0, 200, 200) + Style{Prop::Spacing(4)});
  const auto Buttons = AddButtons(Grid, 12);
  const ControlValue Saved = Grid->GetValue();
  // Two buttons and the spacing need 204 pixels, so each row holds one and rows are 44 apart. The
  // drop at y 110 falls in the third row, 88 to 128, and items 2 and 3 move up.
  Mouse().Drag(50, 20, 90, 110);
  EXPECT_EQ(Buttons[0]->GetView()->GetBounds(), Gfx::IntRect::FromSize(0, 88, 100, 40));
  EXPECT_EQ(Buttons[2]->GetView()->GetY(), 44);

  // This does not move the items back: the reports below still begin with 2 3 1.
  Grid->SetValue(Saved);
  // A drag that ends within 20 pixels of where it began is a click on the item as well.
  Mouse().Drag(50, 110, 50, 125);
  Mouse().Drag(50, 150, 50, 0, 1);
  // Three drags give four reports, because the short one reports the order and then, as a click,
  // the button, which has no value.
  EXPECT_THAT(Activations(), ElementsAre("2 3 1 4 5 6 7 8 9 10 11 12", "2 3 1 4 5 6 7 8 9 10 11 12", "none",
                                         "4 2 3 1 5 6 7 8 9 10 11 12"));

  // Item 1 now follows item 3, so Down leads there.
  Focus(Buttons[2]);
  Press(SCAN_DOWN);
  EXPECT_EQ(FocusedText(), "1");
  Press(SCAN_END);
  EXPECT_EQ(FocusedText(), "12");
  EXPECT_TRUE(Grid->GetView()->GetBounds().Contains(Buttons[11]->GetView()->GetBounds()));
}

TEST_F(Containers, GridWrapsAndSwapsWithinARow) {
  // Three columns would take 10 + 3 * 100 + 2 * 10 and 10 on the right, 340 in all. One pixel less
  // leaves two columns, and a drop at x 300 lands in the second.
  auto* Grid = Add<CGridContainer>(At(0, 0, 339, 200) + Style{Prop::LeftMargin(10), Prop::HGap(10)});
  const auto Buttons = AddButtons(Grid, 4);
  Mouse().Drag(50, 60, 300, 60);
  EXPECT_EQ(Buttons[2]->GetView()->GetBounds(), Gfx::IntRect::FromSize(120, 40, 100, 40));
  EXPECT_EQ(Buttons[3]->GetView()->GetBounds(), Gfx::IntRect::FromSize(10, 40, 100, 40));
  EXPECT_EQ(CFocusChain::GetInstance().Find(FocusTarget::Newest), Buttons[2]->GetView());
}

TEST_F(Containers, PanelOpensInItsCornerAndClosesToTheLeft) {
  auto* Panel = Add<CSlidingPanel>(At(500, 0, 200, 400));
  const auto Buttons = AddButtons(Panel, 2);
  // The panel spans x 500 to 700, and its opening corner is the last 20 pixels: 679 is outside,
  // 680 inside.
  Mouse().MoveTo(679, 20);
  EXPECT_FALSE(Panel->IsOpen());
  Mouse().MoveTo(680, 20);
  Settle(1s);
  ClickText("1");
  Focus(Buttons[0]);
  Press(SCAN_DOWN);
  EXPECT_EQ(FocusedText(), "2");

  Mouse().MoveTo(800, 20);
  EXPECT_TRUE(Panel->IsOpen());
  // The pointer goes back inside first, so that it then leaves over the left edge. Leaving to the
  // right kept the panel open.
  Mouse().MoveTo(550, 20);
  Mouse().MoveTo(499, 20);
  Settle(1s);
  EXPECT_FALSE(Panel->GetView()->IsVisible());
  EXPECT_FALSE(CFocusChain::GetInstance().Find(FocusTarget::OldestEnabled));
}

}  // namespace
