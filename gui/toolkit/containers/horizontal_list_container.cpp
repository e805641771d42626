#include "gui/toolkit/containers/horizontal_list_container.h"

#include "gui/toolkit/render/screen.h"

CHorizontalListContainer::CHorizontalListContainer(CView* Parent)
    : CControl(Parent),
      mScrollBar(Create<CScrollBar>(ContentView, Orientation::Horizontal)),
      mItemsView(CView::Create(mScrollBar->GetView())) {
  SetClassName(ClassName);
  mScrollBar->SetContent(mItemsView);
  mItemsView->SetFitBoth(true);
  mItemsView->SetLayout(mLayout);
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
  mScrollBar->GetView()->SetWidth(ContentView->GetWidth());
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

  if (MoveFocus(NavigateFocus(FocusTarget::OldestEnabled)) && mItemsView->GetFirstChild()) {
    Reveal(mItemsView, mItemsView->GetFirstChild(), mLayout->Spacing, Orientation::Horizontal);
  }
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
  if (Item) Reveal(mItemsView, Item, mLayout->Spacing, Orientation::Horizontal);
  return MoveFocus(Item);
}

void CHorizontalListContainer::OnEvent(WIDGET_EVENT Event) {
  if (Event == EVENT_NAV_LEFT || Event == EVENT_NAV_RIGHT) {
    OnKey(NavigationKey(Event));
  } else if (Event == EVENT_FOCUS_IN) {
    LinkFocusedChild();
    GetView()->AdvanceCurrent();
  } else {
    GetView()->PostEventToAncestor(Event);
  }
}
