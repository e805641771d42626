#include "gui/toolkit/layouts/grid_layouts.h"

#include <algorithm>

#include "gui/toolkit/controls/control.h"

namespace {

CControl* ControlOf(const CView* View) { return View->GetElement() ? View->GetElement()->AsControl() : nullptr; }

bool IsBeingDragged(const CView* View) { return ControlOf(View) && ControlOf(View)->GetDragMover().IsActive(); }

}  // namespace

void CReorderLayout::OnChildAdded(CView* View, CView* Child) {
  Child->SetHitTarget(true);
  // Moving an item must not have it laid out back to where it was.
  Child->SetExcludeFromLayout(true);
  if (CControl* Control = ControlOf(Child)) Control->DragMoveEnabled = true;
  Child->AddListener(View, VIEW_X_CHANGED | VIEW_Y_CHANGED,
                     [Self = Weak<CReorderLayout>(this), View, Item = Weak<CView>(Child)] {
                       if (Self && Item && IsBeingDragged(Item)) Self->FollowDrag(View, Item);
                     });
  CLayout::OnChildAdded(View, Child);
}

void CReorderLayout::OnChildRemoved(CView* View, CView* Child) {
  Child->SetExcludeFromLayout(false);
  if (CControl* Control = ControlOf(Child)) Control->DragMoveEnabled = false;
  CLayout::OnChildRemoved(View, Child);
}

std::vector<CView*> CReorderLayout::GetVisibleItems() const {
  std::vector<CView*> Items;
  std::ranges::copy_if(mItems, std::back_inserter(Items), &CView::IsVisible);
  return Items;
}

void CReorderLayout::Layout(CView* View) {
  const std::vector<CView*> Items = GetVisibleItems();
  const std::vector<Place> Places = Arrange(View, Items);
  for (size_t Index = 0; Index < Items.size(); ++Index) {
    CView* Item = Items[Index];
    const auto [X, Y] = Places[Index];
    if (CControl* Control = ControlOf(Item)) Confine(View, Item, Control->Mover);
    if (!IsBeingDragged(Item) && (X != Item->GetX() || Y != Item->GetY())) Item->SetPosition(X, Y);
  }
}

DragRange CReorderLayout::RangeBetweenMargins(int32_t Room, int32_t Margin, int32_t ItemLength) {
  return {Margin, std::max(Margin, Room - Margin - ItemLength)};
}

void CReorderLayout::FollowDrag(CView* View, CView* Dragged) {
  // One quick move can pass several neighbours, but all of them on one side.
  for (const int32_t Step : {1, -1}) {
    if (!SwapWithNeighbour(View, Dragged, Step)) continue;
    while (SwapWithNeighbour(View, Dragged, Step)) {
    }
    return View->Relayout();
  }
}

bool CReorderLayout::SwapWithNeighbour(const CView* View, CView* Dragged, int32_t Step) {
  const std::vector<CView*> Items = GetVisibleItems();
  const size_t Index = std::ranges::find(Items, Dragged) - Items.begin();
  const size_t Next = Index + Step;
  if (Index >= Items.size() || Next >= Items.size()) return false;

  const std::vector<Place> Places = Arrange(View, Items);
  const bool Column = GetSwapAxis() == Orientation::Vertical;
  const auto Along = [Column](const Place& At) { return Column ? At.Y : At.X; };
  const auto Length = [Column](const CView* Item) { return Column ? Item->GetHeight() : Item->GetWidth(); };
  // A neighbour on the wrong side is in another row.
  if ((Along(Places[Next]) - Along(Places[Index])) * Step <= 0) return false;

  const int32_t Position = Along({Dragged->GetX(), Dragged->GetY()});
  const int32_t FrontEdge = Step > 0 ? Position + Length(Dragged) : Position;
  const int32_t Middle = Along(Places[Next]) + Length(Items[Next]) / 2;
  if ((FrontEdge - Middle) * Step < 0) return false;

  std::iter_swap(std::ranges::find(mItems, Dragged), std::ranges::find(mItems, Items[Next]));
  return true;
}

void CReorderLayout::Drop(CView* View) {
  // The press brought the item to the front. Its last move may have come with the release, and not been followed yet.
  if (CView* Dragged = View->GetLastChild()) FollowDrag(View, Dragged);
  ApplyOrder(View);
}

std::vector<CReorderLayout::Place> CGridLayout::Arrange(const CView* View, std::span<CView* const> Items) {
  std::vector<Place> Places;
  Place Next{LeftMargin, TopMargin};
  int32_t RowHeight = 0;
  for (const CView* Item : Items) {
    if (!Places.empty() && Next.X + Item->GetWidth() + HGap > View->GetWidth()) {
      Next = {LeftMargin, Next.Y + std::exchange(RowHeight, 0) + VGap};
    }
    Places.push_back(Next);
    RowHeight = std::max(RowHeight, Item->GetHeight());
    Next.X += Item->GetWidth() + HGap;
  }
  return Places;
}

void CGridLayout::Confine(const CView* View, const CView* Item, CDragMover& Mover) const {
  Mover.LimitsX = RangeBetweenMargins(View->GetWidth(), LeftMargin, Item->GetWidth());
  Mover.LimitsY = RangeBetweenMargins(View->GetHeight(), TopMargin, Item->GetHeight());
}

std::vector<CReorderLayout::Place> CScrollGridLayout::Arrange(const CView*, std::span<CView* const> Items) {
  const bool Column = Axis == Orientation::Vertical;
  std::vector<Place> Places;
  int32_t Next = StartMargin;
  for (const CView* Item : Items) {
    Places.push_back(Column ? Place{Item->GetX(), Next} : Place{Next, Item->GetY()});
    Next += (Column ? Item->GetHeight() : Item->GetWidth()) + Gap;
  }
  mContentLength = Items.empty() ? 0 : Next - Gap + StartMargin;
  return Places;
}

void CScrollGridLayout::Confine(const CView*, const CView* Item, CDragMover& Mover) const {
  Mover.Axes = Axis == Orientation::Vertical ? DragAxes::Y : DragAxes::X;
  Mover.LimitsX = RangeBetweenMargins(mContentLength, StartMargin, Item->GetWidth());
  Mover.LimitsY = RangeBetweenMargins(mContentLength, StartMargin, Item->GetHeight());
}
