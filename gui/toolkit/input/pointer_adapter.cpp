#include "gui/toolkit/input/pointer_adapter.h"

namespace {

PointerButton KnownOrNone(PointerButton Code) {
  using enum PointerButton;
  return Code == Left || Code == Right || Code == Middle || Code == WheelUp || Code == WheelDown ? Code : None;
}

}  // namespace

POINTER_ADAPTER::POINTER_ADAPTER(GUI_POINTER_PROTOCOL& Protocol) : Protocol(Protocol) { GetState(); }

std::optional<POINTER_REPORT> POINTER_ADAPTER::GetState() {
  Protocol.Poll(&Protocol, nullptr, nullptr, nullptr);
  POINTER_REPORT Report;
  int32_t Wheel = 0;
  if (Protocol.GetPosition(&Protocol, &Report.X, &Report.Y, &Wheel) != EFI_SUCCESS) return std::nullopt;
  if (IsForeignArea && IsForeignArea(Report.X, Report.Y)) return mLast = Report;

  Protocol.GetButton(&Protocol, &Report.Button);
  Report.Button = KnownOrNone(Report.Button);
  if (Report == mLast) return std::nullopt;
  return mLast = Report;
}
