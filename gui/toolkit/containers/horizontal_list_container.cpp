#include "gui/toolkit/containers/horizontal_list_container.h"

#include "gui/toolkit/input/focus_chain.h"
#include "gui/toolkit/render/screen.h"

CHorizontalListContainer::CHorizontalListContainer(CView* Parent)
    : CControl(Parent),
      mScrollBar(Create<CScrollBar>(ContentView, Orientation::Horizontal)),
      mItemsView(CView::Create(mScrollBar->GetView())) {
  SetClassName(ClassName);
  mScrollBar->SetContent(mItemsView);
  mItemsView->SetFitBoth(true);
  mItemsView->SetLayout(mLayout);
  // The end follows the row as it scrolls or is dragged, and as its items change their width in another language.
  mItemsView->AddListener(GetView(), VIEW_X_CHANGED | VIEW_WIDTH_CHANGED,
                          [this] { EndAtWholeItem(-mItemsView->GetX()); });
}

void CHorizontalListContainer::ApplyProperties(const PropertyList& Properties) {
  CControl::ApplyProperties(Properties);
  Properties.Read(Prop::ActivateOnArrival, mActivateOnFocus);
  Properties.Read(Prop::NoWrap, mNoWrap);
  mLayout->StartOffset = ScaleX(mLayoutStyle.StartMargin);
  mLayout->Spacing = ScaleX(mLayoutStyle.Spacing);
  mItemsView->Relayout();
}

void CHorizontalListContainer::OnWidthChanged() {
  CControl::OnWidthChanged();
  EndAtWholeItem(-mItemsView->GetX());
}

void CHorizontalListContainer::OnHeightChanged() {
  CControl::OnHeightChanged();
  mItemsView->SetHeight(ContentView->GetHeight());
  mScrollBar->GetView()->SetHeight(ContentView->GetHeight());
}

bool CHorizontalListContainer::OnKey(InputAction Action) {
  if (const auto Way = ArrowDirection(Action)) return Step(*Way);
  if (Action == InputAction::End) return FocusItem(NavigateFocus(FocusTarget::NewestEnabled));
  if (Action != InputAction::Home) return false;

  if (MoveFocus(NavigateFocus(FocusTarget::OldestEnabled))) ShowWhole(mItemsView->GetFirstChild());
  return true;
}

bool CHorizontalListContainer::Step(Direction Way) {
  // The main page sends Left straight back here.
  if (mLeavingLeft) return false;

  const Ref<CControl> Hold = this;
  Ref<CView> Item = FindNeighbour(Way);
  if (!Item && !mNoWrap) Item = FindFromEnd(Way);
  if (!Item && mNoWrap && Way == Direction::Backward) {
    mLeavingLeft = true;
    GetView()->PostEventToAncestor(EVENT_NAV_LEFT);
    mLeavingLeft = false;
  }
  if (!FocusItem(Item)) return false;
  if (mActivateOnFocus) Item->OnKey(InputAction::Enter);
  return true;
}

bool CHorizontalListContainer::FocusItem(CView* Item) {
  ShowWhole(Item);
  return MoveFocus(Item);
}

// With the row shown from this offset, the viewport ends where the last item that fits whole ends. A row that fits
// keeps all of its room, for what its items draw around themselves.
void CHorizontalListContainer::EndAtWholeItem(int32_t Shown) {
  const int32_t Room = ContentView->GetWidth();
  int32_t End = Room;
  for (const CView* Child = mItemsView->GetFirstChild(); Child; Child = Child->GetNextSibling()) {
    const int32_t Right = Child->GetX() + Child->GetWidth() - Shown;
    if (Right > Room) break;
    if (!Child->GetNextSibling()) return mScrollBar->GetView()->SetWidth(Room);
    End = Right > 0 ? Right : Room;
  }
  mScrollBar->GetView()->SetWidth(End);
}

// The row starts at the left edge of the item that puts the wanted one in sight.
void CHorizontalListContainer::ShowWhole(const CView* Item) {
  CView* const First = mItemsView->GetFirstChild();
  if (!Item || !First || !Item->IsInside(mItemsView)) return;
  while (Item->GetParent() != mItemsView) Item = Item->GetParent();
  const auto StartOf = [First](const CView* Child) { return Child == First ? 0 : Child->GetX(); };
  const int32_t Room = ContentView->GetWidth();
  const int32_t Left = Item->GetX(), Right = Left + Item->GetWidth();
  CView* Start = First;
  for (CView* Child = First; Child; Child = Child->GetNextSibling()) {
    if (StartOf(Child) <= -mItemsView->GetX()) Start = Child;
  }
  if (Left < StartOf(Start)) Start = const_cast<CView*>(Item);
  while (Start != Item && Right - StartOf(Start) > Room) Start = Start->GetNextSibling();

  const int32_t Shown = StartOf(Start);
  mScrollBar->StopFling();
  EndAtWholeItem(Shown);
  if (-mItemsView->GetX() == Shown) return;
  StopScrolling();
  AnimateIntoView(mItemsView, Start, ContentView, Start == First ? First->GetX() : 0, Orientation::Horizontal,
                  ScrollEdge::Leading);
}

void CHorizontalListContainer::OnEvent(WIDGET_EVENT Event) {
  if (Event == EVENT_NAV_LEFT || Event == EVENT_NAV_RIGHT) {
    OnKey(NavigationKey(Event));
  } else if (Event == EVENT_FOCUS_IN) {
    LinkFocusedChild();
    GetView()->AdvanceCurrent();
  } else if (Event == EVENT_FOCUS_SHOWN && gScrollTarget && gScrollTarget->IsInside(mItemsView)) {
    ShowWhole(gScrollTarget);
  } else {
    GetView()->PostEventToAncestor(Event);
  }
}
