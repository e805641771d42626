/*
 * Checks the geometry of views, their change listeners, two layouts and the focus links on small
 * trees built under one Parent. Changes are made through the setters, and the resulting bounds are
 * compared with sums written out as the parent's origin plus offsets. Listener calls are deferred,
 * so that test runs the pending tasks before it counts.
 */
#include "gui/toolkit/layouts/box_layout.h"
#include "gui/toolkit/layouts/tree_layout.h"
#include "tests/support/gui.h"

namespace {

using Gfx::IntRect;
using testing::ElementsAre;

class View : public Host::ToolkitTest {
 protected:
  // OnChildAdded is called by hand to announce the child as an item. Tests that want a child
  // outside the layout's own order use AddView alone.
  static CView* AddItem(CView* Parent, int Width, int Height) {
    CView* Item = AddView(Parent, 0, 0, Width, Height);
    Parent->OnChildAdded(Item);
    return Item;
  }

  static std::vector<CView*> ChildrenOf(const CView* Parent) {
    std::vector<CView*> Children;
    for (CView* Child : Parent->Children()) Children.push_back(Child);
    return Children;
  }

  // The odd width makes centring round: (101 - 50) / 2 gives 25.
  CView* Parent = AddView(Content(), 10, 20, 101, 100);
};

TEST_F(View, PositionsFollowAnchorsAndAlignment) {
  CView* Child = AddView(Parent, 0, 0, 50, 10);
  CView* Grandchild = AddView(Child, 1, 2, 5, 5);
  Child->SetMarginY(4);
  Child->SetHorizontalAlignment(Alignment::Centre);
  Child->SetVerticalAlignment(Alignment::End);
  // The child ends 4 above the parent's lower edge, so its Y is 100 - 10 - 4 = 86, and the
  // grandchild adds its own offset of 1 and 2.
  EXPECT_EQ(Grandchild->GetBounds(), IntRect::FromSize(10 + 25 + 1, 20 + 86 + 2, 5, 5));
  Parent->SetSize(201, 50);
  Parent->SetX(0);
  EXPECT_EQ(Grandchild->GetBounds(), IntRect::FromSize(75 + 1, 20 + 36 + 2, 5, 5));

  Parent->SetChildAnchor(Child);
  CView* Anchored = AddView(Parent, 3, 0, 1, 1);
  // The anchor now stands at 75, and the offset of 3 counts from there.
  EXPECT_EQ(Anchored->GetAbsX(), 78);
  Child->RemoveFromParent();
  Anchored->SetX(4);
  // With the anchor gone, positions count from the parent again, which is at 0.
  EXPECT_EQ(Anchored->GetAbsX(), 4);
}

TEST_F(View, FitsItsVisibleChildrenAndKeepsInsideItsClipAncestor) {
  Parent->SetFitWidth(true);
  CView* Hidden = AddView(Parent, 0, 0, 10, 10);
  Hidden->SetVisible(false);
  Hidden->SetX(100);
  AddView(Parent, 0, 0, 30, 10);
  CView* Inner = AddView(Parent, 40, 95, 20, 10);
  // The hidden child at 100 does not count. The visible ones end at 30 and 40 + 20, so the width
  // is 60.
  EXPECT_EQ(Parent->GetBounds(), IntRect::FromSize(10, 20, 60, 100));

  Parent->SetFitWidth(false);
  Parent->SetClipChildren(true);
  Inner->SetKeepInsideParent(true);
  Inner->SetWidth(30);
  // At 40 it would reach 70 in a parent 60 wide, so it moves back to 30; at 95 it would reach 105,
  // so it moves up to 90.
  EXPECT_EQ(Inner->GetBounds(), IntRect::FromSize(40, 110, 30, 10));
  Inner->SetWidth(80);
  // Wider than the parent, it cannot fit and rests at the left edge.
  EXPECT_EQ(Inner->GetX(), 0);
}

TEST_F(View, ListenersHearCodesThatShareABitWithTheirMask) {
  int Heard = 0;
  CDeferredTask* Listener = Parent->AddListener(Parent, VIEW_X_CHANGED, [&] { ++Heard; });
  const auto Hears = [&](auto Change) {
    Change();
    CDeferredTaskList::GetInstance().RunPending();
    // Exactly one call must have arrived, and the count starts from zero for the next change.
    return std::exchange(Heard, 0) == 1;
  };
  EXPECT_TRUE(Hears([&] { Parent->SetX(Parent->GetX()); }));
  EXPECT_TRUE(Hears([&] { Parent->BringToFront(); }));
  EXPECT_FALSE(Hears([&] { Parent->SetY(1), Parent->SetSize(2, 3); }));
  // Removing the listener also cancels the call that the change has already queued.
  EXPECT_FALSE(Hears([&] { Parent->SetX(1), Parent->RemoveListener(Listener); }));
}

TEST_F(View, BoxLayoutMovesManyRowsWithoutRecursing) {
  struct CDepthMeter : CBoxLayout {
    using CBoxLayout::CBoxLayout;
    void Layout(CView* Target) override {
      // Depth counts the calls now in progress, so a layout started again by the rows it moves
      // would show as 2.
      Deepest = std::max(Deepest, ++Depth);
      CBoxLayout::Layout(Target);
      --Depth;
    }
    int Depth = 0;
    int Deepest = 0;
  };
  const Ref Column = MakeRef<CDepthMeter>(Orientation::Vertical);
  Column->StartOffset = 5;
  Column->Spacing = 2;
  Parent->SetLayout(Column);
  Parent->SetFitHeight(true);
  for (int Row = 0; Row < 250; ++Row) AddItem(Parent, 10, 10);
  Parent->GetFirstChild()->SetHeight(20);
  // The first row is 10 taller than the rest, and 249 rows of 10 + 2 lie above the last: 5 + 10 +
  // 2988 = 3003.
  EXPECT_EQ(Parent->GetLastChild()->GetY(), 5 + 10 + 249 * 12);
  EXPECT_EQ(Column->Deepest, 1);

  Parent->GetLastChild()->SetVisible(false);
  Parent->GetFirstChild()->RemoveFromParent();
  // 248 rows remain, and the spacing after the last one does not count.
  EXPECT_EQ(Parent->GetHeight(), 5 + 248 * 12 - 2);
}

TEST_F(View, ApplyOrderSkipsRemovedItemsAndKeepsOtherChildren) {
  CView* Title = AddView(Parent, 0, 0, 10, 23);
  const Ref Tree = MakeRef<CTreeLayout>();
  Tree->TopMargin = 4;
  Parent->SetLayout(Tree);
  EXPECT_EQ(Tree->GetContentHeight(), 31);

  CView* Items[] = {AddItem(Parent, 10, 23), AddItem(Parent, 10, 23), AddItem(Parent, 10, 23)};
  // This moves the item behind its siblings, an order that ApplyOrder has to undo.
  Items[0]->BringToFront();
  Items[1]->RemoveFromParent();
  Tree->ApplyOrder(Parent);
  EXPECT_THAT(ChildrenOf(Parent), ElementsAre(Title, Items[0], Items[2]));
  // Two rows of 23 stand above it, the title and the first item; the removed one leaves no gap.
  EXPECT_EQ(Items[2]->GetBounds(), IntRect::FromSize(10 + 20, 20 + 4 + 46, 10, 23));

  Title->SetVisible(false);
  Items[0]->SetVisible(false);
  EXPECT_EQ(Tree->GetContentHeight(), 35);
}

TEST_F(View, CurrentViewIsTheEndOfTheFocusLinks) {
  CView* Row = AddView(Parent, 0, 0, 1, 1);
  CView* Cells[] = {AddView(Row, 0, 0, 1, 1), AddView(Row, 0, 0, 1, 1)};
  Parent->SetFocusLink(Row);
  Row->SetFocusLink(Cells[0]);
  Parent->AdvanceCurrent();
  // The links alone make nothing current: the chain has to be enabled first.
  EXPECT_FALSE(Cells[0]->IsCurrent());
  Parent->SetChainEnabled(true);
  Parent->AdvanceCurrent();
  EXPECT_TRUE(Cells[0]->IsCurrent());

  Row->SetFocusLink(Cells[1]);
  Parent->AdvanceCurrent();
  EXPECT_FALSE(Cells[0]->IsCurrent());
  Cells[1]->RemoveFromParent();
  Parent->AdvanceCurrent();
  // Removing the linked cell also ends the link, so the walk stops at the row.
  EXPECT_EQ(Parent->GetCurrentView(), Row);
}

}  // namespace
