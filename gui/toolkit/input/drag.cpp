#include "gui/toolkit/input/drag.h"

#include <algorithm>
#include <cmath>

#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/loop/clock.h"
#include "platform/hardware/hardware.h"

namespace {

// Dragging a thumb this far moves the content by its whole height.
constexpr int64_t ThumbTrackLength = 456;
// A drag that ends closer to where it began was a shaky click.
constexpr int32_t MinFlingDistance = 10;
constexpr double MinFlingSeconds = 0.5;
constexpr double MillisecondsPerSecond = 1000;
// Two reports that are read back to back give absurd speeds; this keeps a fling's arithmetic in range.
constexpr double MaxFlingSpeed = 50'000;

// Where a body that starts at `Speed` comes to rest, on the nearest multiple of `Step`.
int32_t RestingPoint(int32_t Start, double Speed, double Deceleration, int32_t Step) {
  const auto End = static_cast<int32_t>(Start + Speed * std::abs(Speed) / (2 * Deceleration));
  if (Step == 0) return End;
  const int32_t SignedStep = Speed < 0 ? -Step : Step;
  return (End + SignedStep / 2) / SignedStep * SignedStep;
}

double WholeSpeed(double Speed) { return static_cast<int32_t>(std::clamp(Speed, -MaxFlingSpeed, MaxFlingSpeed)); }

}  // namespace

int32_t DragRange::Clamp(int32_t Value) const {
  if (Minimum) Value = std::max(Value, *Minimum);
  return Maximum ? std::min(Value, *Maximum) : Value;
}

CDragBehaviour::~CDragBehaviour() { StopListening(); }

bool CDragBehaviour::StartListening() {
  if (!Target) return false;
  CApplication& Application = CApplication::GetInstance();
  mPressX = Application.GetPointerX();
  mPressY = Application.GetPointerY();
  if (!std::exchange(mActive, true)) Application.AddPointerListener(this);
  return true;
}

void CDragBehaviour::StopListening() {
  if (std::exchange(mActive, false)) CApplication::GetInstance().RemovePointerListener(this);
}

void CDragMover::Begin() {
  if (!StartListening()) return;
  mOffsetX = Target->GetAbsX() - mPressX;
  mOffsetY = Target->GetAbsY() - mPressY;
  mLastX = mPressX;
  mLastY = mPressY;
  mLastTime = Hardware::ReadTimeStampCounter();
  mSamplesTaken = 0;
}

void CDragMover::Move(int32_t X, int32_t Y) {
  if (!IsActive() || !Target) return;
  RecordSample(X, Y);
  if (ScaledVertical)
    Y = mPressY + static_cast<int32_t>(int64_t{Target->GetHeight()} * (mPressY - Y) / ThumbTrackLength);
  const CView* Parent = Target->GetParent();
  Place(X + mOffsetX - (Parent ? Parent->GetAbsX() : 0), Y + mOffsetY - (Parent ? Parent->GetAbsY() : 0));
}

void CDragMover::Place(int32_t X, int32_t Y) {
  const Ref View = Target.Lock();
  if (!View) return;
  if (Axes != DragAxes::Y) View->SetX(LimitsX.Clamp(X));
  if (Axes != DragAxes::X) View->SetY(LimitsY.Clamp(Y));
}

// The raw counter, since reports can be less than a millisecond apart.
void CDragMover::RecordSample(int32_t X, int32_t Y) {
  const uint64_t Now = Hardware::ReadTimeStampCounter();
  const uint64_t Ticks = Now - std::exchange(mLastTime, Now);
  const double PerSecond =
      Ticks == 0 ? MillisecondsPerSecond : static_cast<double>(GetTscFrequency()) / static_cast<double>(Ticks);
  mSamples[mSamplesTaken++ % SampleCount] = {(X - mLastX) * PerSecond, (Y - mLastY) * PerSecond};
  mLastX = X;
  mLastY = Y;
}

CDragMover::Velocity CDragMover::End() {
  if (!IsActive()) return {};
  StopListening();
  const CApplication& Application = CApplication::GetInstance();
  const int32_t Distance =
      std::max(std::abs(Application.GetPointerX() - mPressX), std::abs(Application.GetPointerY() - mPressY));
  if (mSamplesTaken < SampleCount || Distance <= MinFlingDistance) return {};

  Velocity Sum;
  for (const Velocity& Sample : mSamples) Sum = {Sum.X + Sample.X, Sum.Y + Sample.Y};
  return {Sum.X / SampleCount, Sum.Y / SampleCount};
}

void CDragResizer::Begin() {
  if (!StartListening()) return;
  mWidthAtPress = Target->GetWidth();
  mHeightAtPress = Target->GetHeight();
}

void CDragResizer::Move(int32_t X, int32_t Y) {
  const Ref View = Target.Lock();
  if (!IsActive() || !View) return;
  if (Axes != DragAxes::Y) View->SetWidth(LimitsX.Clamp(mWidthAtPress + X - mPressX));
  if (Axes != DragAxes::X) View->SetHeight(LimitsY.Clamp(mHeightAtPress + Y - mPressY));
}

CKineticScroller::CKineticScroller(CView* Owner, DragAxes Axes)
    : Mover(Owner, Axes), mFling(Owner, this, 0, EaseOutQuad) {}

void CKineticScroller::Begin() {
  StopFling();
  Mover.Begin();
}

void CKineticScroller::End() {
  const CDragMover::Velocity Released = Mover.End();
  const double SpeedX = WholeSpeed(Released.X);
  const double SpeedY = WholeSpeed(Released.Y);
  const bool Moving = (Mover.Axes != DragAxes::Y && SpeedX != 0) || (Mover.Axes != DragAxes::X && SpeedY != 0);
  // A thumb moves against the content, so the pointer's speed would throw the content back the way it came.
  if (!Moving || !Mover.Target || Mover.ScaledVertical) return;

  mStartX = Mover.Target->GetX();
  mStartY = Mover.Target->GetY();
  mEndX = RestingPoint(mStartX, SpeedX, Deceleration, StepX);
  mEndY = RestingPoint(mStartY, SpeedY, Deceleration, StepY);
  const double Seconds = std::max({std::abs(SpeedX) / Deceleration, std::abs(SpeedY) / Deceleration, MinFlingSeconds});
  mFling.Duration = static_cast<uint32_t>(Seconds * MillisecondsPerSecond);
  mFling.Start();
}

void CKineticScroller::OnAnimationStep(uint32_t, double Fraction) {
  const int32_t X = Interpolate(mStartX, mEndX, Fraction);
  const int32_t Y = Interpolate(mStartY, mEndY, Fraction);
  Mover.Place(X, Y);
  // Once it has run into its limits there is nothing left to do, and going on would hold the content there.
  const bool DoneX = Mover.Axes == DragAxes::Y || Mover.LimitsX.Clamp(X) == Mover.LimitsX.Clamp(mEndX);
  const bool DoneY = Mover.Axes == DragAxes::X || Mover.LimitsY.Clamp(Y) == Mover.LimitsY.Clamp(mEndY);
  if (DoneX && DoneY) StopFling();
}
