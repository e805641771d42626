// What dragging can do to a view: move it, resize it, or scroll it with inertia. The owner calls `Begin` on a press and
// `End` on the release; in between, the behaviour listens to the pointer itself.
#pragma once

#include <array>
#include <optional>

#include "gui/toolkit/input/pointer.h"
#include "gui/toolkit/loop/animation.h"
#include "gui/toolkit/views/view.h"

enum class DragAxes { X, Y, Both };

// Where the two ends contradict each other, the maximum holds.
struct DragRange {
  std::optional<int32_t> Minimum;
  std::optional<int32_t> Maximum;

  int32_t Clamp(int32_t Value) const;
};

class CDragBehaviour : protected CPointerListener {
 public:
  explicit CDragBehaviour(CView* Target = nullptr, DragAxes Axes = DragAxes::Both) : Target(Target), Axes(Axes) {}
  ~CDragBehaviour();
  CDragBehaviour(const CDragBehaviour&) = delete;
  CDragBehaviour& operator=(const CDragBehaviour&) = delete;

  bool IsActive() const { return mActive; }

  Weak<CView> Target;
  DragAxes Axes;
  DragRange LimitsX;  // Of the target's position in its parent, or of its size.
  DragRange LimitsY;

 protected:
  // Returns false when there is no target.
  bool StartListening();
  void StopListening();
  void ReleaseCapture() override { StopListening(); }

  int32_t mPressX = 0;
  int32_t mPressY = 0;

 private:
  bool mActive = false;
};

class CDragMover : public CDragBehaviour {
 public:
  // In pixels per second.
  struct Velocity {
    double X = 0;
    double Y = 0;
  };

  using CDragBehaviour::CDragBehaviour;

  void Begin();
  void Move(int32_t X, int32_t Y);
  // Returns the speed at which the target was let go: zero after a short drag, or when none was in progress.
  Velocity End();
  // Puts the target there, as far as the axes and limits allow.
  void Place(int32_t X, int32_t Y);

  // The pointer drags a scroll thumb: the target moves the other way, and in proportion to its height.
  bool ScaledVertical = false;

 private:
  static constexpr size_t SampleCount = 5;

  void OnPointerMove(int32_t X, int32_t Y) override { Move(X, Y); }
  void RecordSample(int32_t X, int32_t Y);

  int32_t mOffsetX = 0;  // From the pointer to the target's corner.
  int32_t mOffsetY = 0;
  int32_t mLastX = 0;
  int32_t mLastY = 0;
  uint64_t mLastTime = 0;
  std::array<Velocity, SampleCount> mSamples;
  size_t mSamplesTaken = 0;
};

class CDragResizer : public CDragBehaviour {
 public:
  using CDragBehaviour::CDragBehaviour;

  void Begin();
  void Move(int32_t X, int32_t Y);
  void End() { StopListening(); }

 private:
  void OnPointerMove(int32_t X, int32_t Y) override { Move(X, Y); }

  int32_t mWidthAtPress = 0;
  int32_t mHeightAtPress = 0;
};

class CKineticScroller final : private CAnimationListener {
 public:
  // `Owner` is the view of the element that holds the scroller, and the target until `Mover.Target` is set.
  explicit CKineticScroller(CView* Owner, DragAxes Axes = DragAxes::Both);

  void Begin();
  void End();
  void StopFling() { mFling.Stop(); }

  CDragMover Mover;            // Its target, axes and limits hold for the fling too.
  double Deceleration = 1400;  // Pixels per second squared.
  int32_t StepX = 0;           // A fling ends on a multiple of the step; 0 for anywhere.
  int32_t StepY = 0;

 private:
  void OnAnimationStep(uint32_t Id, double Fraction) override;

  CAnimation mFling;
  int32_t mStartX = 0;
  int32_t mStartY = 0;
  int32_t mEndX = 0;
  int32_t mEndY = 0;
};
