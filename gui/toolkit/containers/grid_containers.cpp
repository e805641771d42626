#include "gui/toolkit/containers/grid_containers.h"

#include <algorithm>

#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/render/screen.h"

CGridContainer::CGridContainer(CView* Parent) : CControl(Parent), mItemsView(CView::Create(ContentView)) {
  mItemsView->SetLayout(mLayout);
}

void CGridContainer::ApplyProperties(const PropertyList& Properties) {
  CControl::ApplyProperties(Properties);
  mLayout->LeftMargin = ScaleX(mLayoutStyle.LeftMargin);
  mLayout->TopMargin = ScaleY(mLayoutStyle.TopMargin);
  mLayout->HGap = ScaleX(mLayoutStyle.HGap);
  mLayout->VGap = ScaleY(mLayoutStyle.VGap);
  mItemsView->Relayout();
}

void CGridContainer::OnWidthChanged() {
  CControl::OnWidthChanged();
  mItemsView->SetWidth(ContentView->GetWidth());
}

void CGridContainer::OnHeightChanged() {
  CControl::OnHeightChanged();
  mItemsView->SetHeight(ContentView->GetHeight());
}

void CGridContainer::OnPointerUp(const PointerEvent&) {
  mLayout->Drop(mItemsView);
  ReorderFocusEntries(mLayout->GetItems());
}

bool CGridContainer::OnKey(InputAction Action) {
  if (const auto Way = ArrowDirection(Action)) {
    return MoveFocus(NavigateFocus(*Way == Direction::Forward ? FocusTarget::Next : FocusTarget::Previous));
  }
  if (Action == InputAction::End) return MoveFocus(NavigateFocus(FocusTarget::NewestEnabled));
  if (Action != InputAction::Home) return false;
  CApplication::GetInstance().FocusFirst();
  return true;
}

// A horizontal scroll bar has no thumb, and drags along both axes.
CScrollGridContainer::CScrollGridContainer(CView* Parent)
    : CControl(Parent),
      mScrollBar(Create<CScrollBar>(ContentView, Orientation::Horizontal)),
      mItemsView(CView::Create(mScrollBar->GetView())) {
  mScrollBar->SetContent(mItemsView);
  mItemsView->SetLayout(mLayout);
  mItemsView->AddListener(GetView(), VIEW_LAID_OUT, [this] { FitToItems(); });
}

void CScrollGridContainer::ApplyProperties(const PropertyList& Properties) {
  CControl::ApplyProperties(Properties);
  mLayout->Axis = mLayoutStyle.Axis.value_or(Orientation::Vertical);
  const auto Scale = IsColumn() ? ScaleY : ScaleX;
  mLayout->StartMargin = Scale(mLayoutStyle.StartMargin);
  mLayout->Gap = Scale(mLayoutStyle.Spacing);
  SizeViews();
}

void CScrollGridContainer::SizeViews() {
  const int32_t Extra = mLayoutStyle.ExtraBreadth;
  const int32_t Width = std::max(0, GetView()->GetWidth() - 2 * GetInsetX() + (IsColumn() ? Extra : 0));
  const int32_t Height = std::max(0, GetView()->GetHeight() - 2 * GetInsetY() + (IsColumn() ? 0 : Extra));
  for (CView* View : {ContentView, mScrollBar->GetView()}) View->SetSize(Width, Height);
  IsColumn() ? mItemsView->SetWidth(Width) : mItemsView->SetHeight(Height);
  Relayout();
}

void CScrollGridContainer::Relayout() {
  mItemsView->Relayout();
  FitToItems();
}

void CScrollGridContainer::FitToItems() {
  const int32_t Length = mLayout->GetContentLength();
  // A viewport that has grown, or a list that has shrunk, must not stay scrolled beyond the end.
  const int32_t Lowest = std::min(0, (IsColumn() ? ContentView->GetHeight() : ContentView->GetWidth()) - Length);
  if (IsColumn()) {
    if (Length != mItemsView->GetHeight()) mItemsView->SetHeight(Length);
    if (mItemsView->GetY() < Lowest) mItemsView->SetY(Lowest);
  } else {
    if (Length != mItemsView->GetWidth()) mItemsView->SetWidth(Length);
    if (mItemsView->GetX() < Lowest) mItemsView->SetX(Lowest);
  }
}

ItemOrder CScrollGridContainer::GetOrder() const {
  ItemOrder Order;
  for (const CView* Item : mLayout->GetItems()) Order.push_back(Item->GetId());
  return Order;
}

void CScrollGridContainer::SetValue(ControlValue Value) {
  CControl::SetValue(std::move(Value));
  const std::span<const uint16_t> Ids = GetValue().Order();
  // An id stays with its item: a refresh that brings the order from before a drag must not deal the ids out anew.
  const ItemOrder Present = GetOrder();
  if (std::ranges::is_permutation(Ids, Present)) return;
  const std::vector<CView*>& Items = mLayout->GetItems();
  for (size_t Index = 0; Index < std::min(Ids.size(), Items.size()); ++Index) Items[Index]->SetId(Ids[Index]);
}

void CScrollGridContainer::OnPointerUp(const PointerEvent&) {
  if (mLayout->GetItems().empty()) return;
  mLayout->Drop(mItemsView);
  ReorderFocusEntries(mLayout->GetItems());
  if (HasOwner()) Report(CONTROL_EVENT_ACTIVATE, GetOrder());
}

bool CScrollGridContainer::FocusItem(CView* Item) {
  if (Item) Reveal(mItemsView, Item, mLayout->Gap, mLayout->Axis);
  return MoveFocus(Item);
}

bool CScrollGridContainer::OnKey(InputAction Action) {
  if (const auto Way = ArrowDirection(Action)) {
    if (!FocusItem(FindNeighbour(*Way)))
      GetView()->PostEventToAncestor(*Way == Direction::Forward ? EVENT_NAV_DOWN : EVENT_NAV_UP);
    return true;
  }
  if (Action == InputAction::End) return FocusItem(NavigateFocus(FocusTarget::NewestEnabled));
  if (Action != InputAction::Home) return false;
  if (CView* First = mItemsView->GetFirstChild()) Reveal(mItemsView, First, mLayout->Gap, mLayout->Axis);
  return MoveFocus(NavigateFocus(FocusTarget::OldestEnabled));
}

void CScrollGridContainer::OnEvent(WIDGET_EVENT Event) {
  const InputAction Key = NavigationKey(Event);
  const bool Sideways = Key == InputAction::Left || Key == InputAction::Right;
  if (Key != InputAction::None && Key != InputAction::Tab && Sideways != IsColumn()) {
    OnKey(Key);
  } else if (Event == EVENT_FOCUS_IN) {
    LinkFocusedChild();
    GetView()->AdvanceCurrent();
  } else if (Event != EVENT_FOCUS_OUT) {
    GetView()->PostEventToAncestor(Event);
  }
}
