#include "gui/toolkit/containers/sliding_panel.h"

#include "gui/toolkit/render/screen.h"

namespace {

constexpr int32_t HotCornerSize = 20;

}  // namespace

CSlidingPanel::CSlidingPanel(CView* Parent) : CControl(Parent), mPanelView(CView::Create(ContentView)) {
  mPanelView->SetVisible(false);
  mPanelView->SetLayout(mLayout);
}

void CSlidingPanel::ApplyProperties(const PropertyList& Properties) {
  CControl::ApplyProperties(Properties);
  mLayout->Direction = mLayoutStyle.Axis.value_or(Orientation::Vertical);
  const auto Scale = mLayout->Direction == Orientation::Vertical ? ScaleY : ScaleX;
  mLayout->StartOffset = Scale(mLayoutStyle.StartMargin);
  mLayout->Spacing = Scale(mLayoutStyle.Spacing);
  ShowImage(mPanelView, Image.Normal);
  mPanelView->Relayout();
}

void CSlidingPanel::OnWidthChanged() {
  CControl::OnWidthChanged();
  mPanelView->SetWidth(ContentView->GetWidth());
}

void CSlidingPanel::OnHeightChanged() {
  CControl::OnHeightChanged();
  mPanelView->SetHeight(ContentView->GetHeight());
}

void CSlidingPanel::OnPointerEnter(const PointerEvent& Event) {
  const bool InCorner = Event.X >= GetView()->GetWidth() - HotCornerSize && Event.Y <= HotCornerSize;
  if (InCorner && !mOpen && !mSlide.IsActive()) Slide(true);
}

// The event may come from a child, and then counts from that child.
void CSlidingPanel::OnPointerLeave(const PointerEvent& Event) {
  const int32_t ScreenX = Event.X + (Event.Hit ? Event.Hit : GetView())->GetAbsX();
  if (ScreenX < GetView()->GetAbsX() && mOpen && !mSlide.IsActive()) Slide(false);
}

void CSlidingPanel::Slide(bool Open) {
  if (!mHomeX) mHomeX = GetView()->GetX();
  mOpen = Open;
  mPanelView->SetVisible(true);
  OnAnimationStep(OwnAnimationId, 0);
  mSlide.Start();
  EnablePanelFocus(Open);
}

void CSlidingPanel::EnablePanelFocus(bool Enabled) {
  for (CView* Child : mPanelView->Children()) CFocusChain::GetInstance().AddEntry(Child, Enabled);
}

void CSlidingPanel::OnAnimationStep(uint32_t, double Fraction) {
  const int32_t Away = *mHomeX + GetView()->GetWidth();
  GetView()->SetX(mOpen ? Interpolate(Away, *mHomeX, Fraction) : Interpolate(*mHomeX, Away, Fraction));
}

// A closed panel stays hidden until its page shows it again.
void CSlidingPanel::OnAnimationEnd(uint32_t) {
  GetView()->SetX(*mHomeX);
  GetView()->SetVisible(mOpen);
  mPanelView->SetVisible(mOpen);
}

bool CSlidingPanel::OnKey(InputAction Action) {
  if (Action != InputAction::Up && Action != InputAction::Down) return false;
  return MoveFocus(FindNeighbour(*ArrowDirection(Action)));
}

void CSlidingPanel::OnEvent(WIDGET_EVENT Event) {
  if (Event == EVENT_NAV_UP || Event == EVENT_NAV_DOWN) {
    OnKey(NavigationKey(Event));
  } else if (Event == EVENT_FOCUS_IN) {
    LinkFocusedChild();
  } else {
    GetView()->PostEventToAncestor(Event);
  }
}
