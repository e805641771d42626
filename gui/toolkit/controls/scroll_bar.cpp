#include "gui/toolkit/controls/scroll_bar.h"

#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/theme.h"

namespace {

// So that the thumb of very long content can still be seen and caught.
constexpr int64_t ShortestThumb = 10;

}  // namespace

CScrollBar::CScrollBar(CView* Parent, Orientation Direction)
    : CElement(Parent),
      mDirection(Direction),
      mScroller(GetView(), Direction == Orientation::Vertical ? DragAxes::Y : DragAxes::Both) {
  CView* View = GetView();
  mScroller.Mover.Target = nullptr;
  View->SetClipChildren(true);
  View->SetHitTarget(true);
  View->SetHasContent(true);
  // Moving the content lays the viewport out again, which this mask hears too: that is what moves the thumb.
  View->AddListener(View, VIEW_Y_CHANGED, [View] { View->RequestRender(); });
}

void CScrollBar::SetContent(CView* Content) {
  mContent = Content;
  mScroller.Mover.Target = Content;
  UpdateLimits();
  Content->AddListener(GetView(), VIEW_WIDTH_CHANGED | VIEW_HEIGHT_CHANGED, [this] { UpdateLimits(); });
}

void CScrollBar::UpdateLimits() {
  if (!mContent) return;
  mScroller.Mover.LimitsX = {GetView()->GetWidth() - mContent->GetWidth(), 0};
  mScroller.Mover.LimitsY = {GetView()->GetHeight() - mContent->GetHeight(), 0};
}

std::optional<CScrollBar::Thumb> CScrollBar::GetThumb() const {
  if (mDirection != Orientation::Vertical || !mContent) return std::nullopt;
  const int64_t Visible = GetView()->GetHeight();
  const int64_t Total = mContent->GetHeight();
  if (Total <= Visible || Total <= 0) return std::nullopt;

  // The visible share of the bar, rounded up.
  const int64_t Length = std::max(Visible - (Total - Visible) * Visible / Total, std::min(ShortestThumb, Visible));
  const int64_t Top = std::min(-mContent->GetY() * Visible / Total, Visible - Length);
  return Thumb{static_cast<int32_t>(Top), static_cast<int32_t>(Length)};
}

void CScrollBar::Paint(Gfx::Canvas& Canvas) {
  const auto Bar = GetThumb();
  if (!Bar) return;
  const int32_t Left = GetView()->GetWidth() - Theme::ScrollThumbInset;
  Canvas.DrawRect(Gfx::Rect::FromSize(Left, Bar->Top, Theme::ScrollThumbWidth, Bar->Length),
                  {.Color = Theme::ScrollThumb});
}

// A press that bubbled up from a row has the row's coordinates, so this goes by the pointer's position.
bool CScrollBar::IsPointerOnThumb() const {
  const auto Bar = GetThumb();
  const CApplication& Application = CApplication::GetInstance();
  const int32_t X = Application.GetPointerX() - (GetView()->GetBounds().Right - Theme::ScrollThumbInset);
  const int32_t Y = Application.GetPointerY() - GetView()->GetAbsY();
  return Bar && X > 0 && X <= Theme::ScrollThumbWidth && Y > Bar->Top && Y <= Bar->Top + Bar->Length;
}

void CScrollBar::OnPointerDown(const PointerEvent&) {
  mScroller.Mover.ScaledVertical = IsPointerOnThumb();
  mScroller.Begin();
}

void CScrollBar::OnPointerUp(const PointerEvent& Event) {
  mScroller.End();
  CElement::OnPointerUp(Event);
}

void CScrollBar::OnEvent(WIDGET_EVENT Event) {
  switch (Event) {
    case EVENT_COLLAPSE:
    case EVENT_EXPAND:
    case EVENT_HOVER_IN:
    case EVENT_HOVER_OUT:
    case EVENT_REFRESH: return;
    default: GetView()->PostEventToAncestor(Event);
  }
}
