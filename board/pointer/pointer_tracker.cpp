#include "board/pointer/pointer_tracker.h"

#include <algorithm>
#include <cstdlib>

namespace Board {
namespace {

constexpr size_t QueueCapacity = 128;
constexpr int32_t MaxNotchesPerReport = 16;

int32_t Follow(int32_t Position, int32_t Value, bool IsAbsolute, PointerTracker::Span Range) {
  const int64_t Length = int64_t{Range.End} - Range.Begin;
  const int64_t Next =
      IsAbsolute ? Range.Begin + Value * Length / PointerInput::AbsoluteRange : int64_t{Position} + Value;
  return static_cast<int32_t>(std::clamp<int64_t>(Next, Range.Begin, Range.End - 1));
}

PointerButton ForemostButton(uint8_t Buttons) {
  if (Buttons & PointerInput::LeftButton) return PointerButton::Left;
  if (Buttons & PointerInput::RightButton) return PointerButton::Right;
  return Buttons & PointerInput::MiddleButton ? PointerButton::Middle : PointerButton::None;
}

}  // namespace

void PointerTracker::SetRange(Span Across, Span Down) {
  if (Across == mAcross && Down == mDown) return;
  mAcross = Across;
  mDown = Down;
  Submit({.IsAbsolute = true, .X = PointerInput::AbsoluteRange / 2, .Y = PointerInput::AbsoluteRange / 2});
  Discard();
}

void PointerTracker::Submit(const PointerInput& Input) {
  MoveTo(Follow(mLatest.X, Input.X, Input.IsAbsolute, mAcross), Follow(mLatest.Y, Input.Y, Input.IsAbsolute, mDown));
  const PointerButton Held = ForemostButton(Input.Buttons);
  ChangeButton(Held);
  // Setup sees only changes, so two notches need another code between them.
  for (int Left = std::abs(std::clamp(Input.Wheel, -MaxNotchesPerReport, MaxNotchesPerReport)); Left > 0; --Left) {
    ChangeButton(Input.Wheel > 0 ? PointerButton::WheelUp : PointerButton::WheelDown);
    ChangeButton(Held);
  }
}

void PointerTracker::Advance() {
  if (mQueue.empty()) return;
  mCurrent = mQueue.front();
  mQueue.pop_front();
}

void PointerTracker::Discard() {
  mQueue.clear();
  mLatest.Button = PointerButton::None;
  mCurrent = mLatest;
}

void PointerTracker::MoveTo(int32_t X, int32_t Y) {
  if (X == mLatest.X && Y == mLatest.Y) return;
  if (mLatestIsMove && !mQueue.empty()) mQueue.pop_back();
  mLatest.X = X;
  mLatest.Y = Y;
  mLatestIsMove = true;
  EnqueueLatest();
}

void PointerTracker::ChangeButton(PointerButton Button) {
  if (Button == mLatest.Button) return;
  mLatest.Button = Button;
  mLatestIsMove = false;
  EnqueueLatest();
}

void PointerTracker::EnqueueLatest() {
  if (mQueue.size() == QueueCapacity) mQueue.pop_front();
  mQueue.push_back(mLatest);
}

}  // namespace Board
