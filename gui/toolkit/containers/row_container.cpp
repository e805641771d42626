#include "gui/toolkit/containers/row_container.h"

#include <algorithm>

namespace {

// Above and below the highlight bar.
constexpr int32_t BarMargin = 3;

}  // namespace

CRowContainer::CRowContainer(CView* Parent)
    : CControl(Parent), mBarView(CView::Create(ContentView)), mFlowView(CView::Create(ContentView)) {
  // A drop-down's list hangs out of its row.
  ContentView->SetClipChildren(false);
  mBarView->SetY(BarMargin);
  mFlowView->SetLayout(mLayout);
  mFlowView->AddListener(GetView(), VIEW_LAID_OUT, [this] { FitToChildren(); });
}

void CRowContainer::ApplyProperties(const PropertyList& Properties) {
  CControl::ApplyProperties(Properties);
  Properties.Read(Prop::RowMode, mRowMode);
  mLayout->ApplyStyle(mLayoutStyle);
  mLayout->FromBottomRight = mRowMode == ROW_MODE::BottomRight;
  mFlowView->Relayout();
  FitToChildren();
}

void CRowContainer::FitToChildren() {
  if (!GetView()->GetFitHeight()) return;
  const int32_t Height = mLayout->GetContentHeight() + 2 * GetInsetY();
  if (Height != GetView()->GetHeight()) GetView()->SetHeight(Height);
}

void CRowContainer::OnWidthChanged() {
  CControl::OnWidthChanged();
  for (CView* View : {mBarView, mFlowView}) View->SetWidth(ContentView->GetWidth());
}

void CRowContainer::OnHeightChanged() {
  CControl::OnHeightChanged();
  const int32_t Height = std::max(0, GetView()->GetHeight() - 2 * GetInsetY());
  mFlowView->SetHeight(Height);
  mBarView->SetHeight(std::max(0, Height - 2 * BarMargin));
}

void CRowContainer::OnEvent(WIDGET_EVENT Event) {
  switch (Event) {
    case EVENT_REORDER: RestoreOrder(); break;
    case EVENT_NAV_LEFT:
    case EVENT_NAV_RIGHT:
    case EVENT_NAV_TAB: Navigate(Event); break;
    case EVENT_FOCUS_IN: OnFocusMoved(true); break;
    case EVENT_FOCUS_OUT: OnFocusMoved(false); break;
    case EVENT_HOVER_IN:
      mRowHovered = true;
      ShowHighlight(!mRowFocused && BackgroundColour.Hover != 0 ? BackgroundColour.Hover : BackgroundColour.Focus);
      break;
    case EVENT_HOVER_OUT:
      mRowHovered = false;
      if (!mRowFocused) HideHighlight();
      break;
    default: GetView()->PostEventToAncestor(Event); break;
  }
}

void CRowContainer::RestoreOrder() {
  CView* Parent = GetView()->GetParent();
  if (!Parent || !Parent->GetLayout()) return;
  Parent->GetLayout()->ApplyOrder(Parent);
  GetView()->PostEventToAncestor(EVENT_REORDER);
}

void CRowContainer::Navigate(WIDGET_EVENT Event) {
  const bool Cycles = Event == EVENT_NAV_TAB ? mRowMode == ROW_MODE::CycleWithTab : mRowMode != ROW_MODE::PassArrows;
  if (!Cycles) return GetView()->PostEventToAncestor(Event);
  const Direction Way = Event == EVENT_NAV_LEFT ? Direction::Backward : Direction::Forward;
  if (!MoveFocus(FindNeighbour(Way))) MoveFocus(FindFromEnd(Way));
}

void CRowContainer::OnFocusMoved(bool Inside) {
  mRowFocused = Inside;
  if (Inside) {
    LinkFocusedChild();
    ShowHighlight(BackgroundColour.Focus);
  } else {
    GetView()->PostEventToAncestor(EVENT_FOCUS_OUT);
    // The focus that passes a row under the pointer leaves it lit as hovered.
    if ((mRowHovered || IsHovered()) && BackgroundColour.Hover != 0) {
      ShowHighlight(BackgroundColour.Hover);
    } else {
      HideHighlight();
    }
  }
  Report(CONTROL_EVENT_ROW_FOCUS, Inside ? ControlValue() : ControlValue(true));
}

void CRowContainer::ShowHighlight(uint32_t Colour) {
  if (Image.Focus) {
    ShowImage(GetView(), Image.Focus);
  } else if (Colour != 0 && Colour != mBarView->GetBackgroundColour()) {
    mBarView->SetBackgroundColour(Colour);
  }
}

void CRowContainer::HideHighlight() {
  if (Image.Focus) GetView()->SetDrawImage(false);
  if (mBarView->GetBackgroundColour() != 0) mBarView->SetBackgroundColour(0);
}
