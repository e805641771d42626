#include "gui/toolkit/charts/curve_point_layout.h"

#include <algorithm>

#include "gui/toolkit/charts/fan_curve.h"
#include "gui/toolkit/controls/control.h"
#include "gui/toolkit/text/tooltip.h"
#include "gui/toolkit/views/root_element.h"
#include "platform/uefi/text/print.h"

namespace {

using FanChart::TemperatureAt;

// A point that runs into its neighbour is put this many degrees away from it.
constexpr int32_t MinTemperatureGap = 5;

constexpr int32_t TooltipWidth = 140;
constexpr int32_t TooltipHeight = 25;
// The room that the tooltip needs to the right of the pointer and below it.
constexpr int32_t TooltipRoomX = 115;
constexpr int32_t TooltipRoomY = Theme::CursorSize + TooltipHeight;

CControl* ControlOf(const CView* View) { return View->GetElement() ? View->GetElement()->AsControl() : nullptr; }

bool Touch(const CView* Left, const CView* Right) {
  return TemperatureAt(Right->GetX()) <= TemperatureAt(Left->GetX() + Left->GetWidth());
}

void ShowCurveTooltip(const CView* Handle) {
  const CRootElement& Root = CRootElement::GetInstance();
  const int32_t X = Root.GetCursorView()->GetAbsX();
  const int32_t Y = Root.GetCursorView()->GetAbsY();
  if (X + TooltipRoomX >= Root.GetView()->GetWidth() || Y + TooltipRoomY >= Root.GetView()->GetHeight()) return;

  CView* Box = Root.GetTooltip()->GetView();
  Box->SetPosition(X, Y + Theme::CursorSize);
  Box->SetSize(TooltipWidth, TooltipHeight);
  Box->SetVisible(true);
  Box->BringToFront();
  Root.GetTooltip()->SetText(Format(u"Temperature: %d\u00B0C\nFan Power Duty: %d%%", TemperatureAt(Handle->GetX()),
                                    FanChart::DutyAt(Handle->GetY())));
}

}  // namespace

void HideCurveTooltip() {
  CView* Box = CRootElement::GetInstance().GetTooltip()->GetView();
  Box->SetVisible(false);
  Box->SendToBack();
}

CCurvePointLayout::CCurvePointLayout(CView* Container)
    : mContainer(Container),
      mXTask(
          MakeRef<CDeferredTask>(Container, [this] { Enforce(&CCurvePointLayout::KeepTemperaturesApart, *mXTask); })),
      mYTask(MakeRef<CDeferredTask>(Container, [this] { Enforce(&CCurvePointLayout::KeepDutyRising, *mYTask); })) {}

void CCurvePointLayout::OnChildAdded(CView*, CView* Handle) {
  CControl* Control = ControlOf(Handle);
  if (!Control || mItems.size() == FAN_CURVE::PointCount) return;
  Control->DragMoveEnabled = true;
  Control->Mover.Axes = DragAxes::Both;
  Handle->SetHitTarget(true);
  Handle->SetExcludeFromLayout(true);
  Handle->SetId(0);
  Handle->AddListener(mXTask, VIEW_X_CHANGED);
  Handle->AddListener(mYTask, VIEW_Y_CHANGED);
  Handle->SetVisible(false);
  AppendItem(Handle);
}

void CCurvePointLayout::OnChildRemoved(CView*, CView* Handle) {
  if (std::erase(mItems, Handle) == 0) return;
  CControl* Control = ControlOf(Handle);
  Control->DragMoveEnabled = false;
  Handle->SetHitTarget(Control->DragResizeEnabled || Control->KineticEnabled);
  Handle->SetExcludeFromLayout(false);
  Handle->RemoveListener(mXTask);
  Handle->RemoveListener(mYTask);
}

void CCurvePointLayout::Enforce(Rule Keep, CDeferredTask& Task) {
  // A press brings its handle to the front.
  const auto Moved = std::ranges::find(mItems, mContainer->GetLastChild());
  if (!Enabled || Moved == mItems.end() || mItems.size() < FAN_CURVE::PointCount) return;
  (this->*Keep)(Moved - mItems.begin());
  // A handle with too little room would be sent from one neighbour to the other for ever.
  Task.Cancel();

  CView* Chart = mContainer;
  while (Chart && !Chart->GetElement()) Chart = Chart->GetParent();
  if (Chart) Chart->RequestRender();
  if (ControlOf(*Moved)->GetDragMover().IsActive()) ShowCurveTooltip(*Moved);
}

// The hidden first and last points are limits that a handle may reach; from the others it keeps its distance.
void CCurvePointLayout::KeepTemperaturesApart(size_t Moved) {
  const size_t Last = mItems.size() - 1;
  if (Moved == 0 || Moved == Last) return;
  CView* Handle = mItems[Moved];
  const CView* Before = mItems[Moved - 1];
  const CView* After = mItems[Moved + 1];
  const auto MoveTo = [Handle](const CView* Neighbour, int32_t Degrees) {
    Handle->SetX(FanChart::XOfTemperature(TemperatureAt(Neighbour->GetX()) + Degrees));
  };

  const bool AfterFirst = Moved == 1;
  const bool BeforeLast = Moved + 1 == Last;
  if (AfterFirst ? Handle->GetX() < Before->GetX() : Touch(Before, Handle)) {
    MoveTo(Before, AfterFirst ? 0 : MinTemperatureGap);
  } else if (BeforeLast ? Handle->GetX() > After->GetX() : Touch(Handle, After)) {
    MoveTo(After, BeforeLast ? 0 : -MinTemperatureGap);
  }
}

// A higher duty is a smaller y. The moved handle pushes the visible ones along, and is stopped by the hidden ends.
void CCurvePointLayout::KeepDutyRising(size_t Moved) {
  CView* Handle = mItems[Moved];
  const CView* First = mItems.front();
  const CView* Last = mItems.back();
  const int32_t Floor = mContainer->GetY() + mContainer->GetHeight() - Handle->GetHeight();
  int32_t Y = Handle->GetY() > Floor ? Floor : std::max(Handle->GetY(), mContainer->GetY());
  if (Handle != First && !First->IsVisible()) Y = std::min(Y, First->GetY());
  if (Handle != Last && !Last->IsVisible()) Y = std::max(Y, Last->GetY());

  Handle->SetY(Y);
  for (size_t Index = Moved; Index-- > 0 && mItems[Index]->IsVisible() && mItems[Index]->GetY() < Y;) {
    mItems[Index]->SetY(Y);
  }
  for (size_t Index = Moved; ++Index < mItems.size() && mItems[Index]->IsVisible() && mItems[Index]->GetY() > Y;) {
    mItems[Index]->SetY(Y);
  }
}
