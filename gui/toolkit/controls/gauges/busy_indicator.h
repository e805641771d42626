// A spinning fan, drawn from a cycle of pictures.
#pragma once

#include "gui/toolkit/controls/control.h"

enum class SpinSpeed : uint8_t {
  ShortCycle,  // Six pictures, 33 ms each: a fast fan.
  LongCycle,   // Ten pictures, 33 ms each: a slow one.
  // These keep the cycle, and give each picture 33, 62 and 500 ms.
  QuickSteps,
  MediumSteps,
  SlowSteps,
};

class CBusyIndicator : public CControl {
 public:
  explicit CBusyIndicator(CView* Parent);

  CView* GetContentView() const override { return GetView(); }
  void Paint(Gfx::Canvas& Canvas) override;

  void SetSpeed(SpinSpeed Speed);
  void SetRunning(bool Run);
  uint16_t GetShownImageId() const;

  uint16_t FixedImageId = 0;  // Shown in place of the cycle, from the next `SetRunning` on.

 private:
  static constexpr uint32_t DefaultStepMilliseconds = 50;

  uint16_t CountFrames() const;
  void OnAnimationEnd(uint32_t Id) override;

  CAnimation mSpin{GetView(), this, DefaultStepMilliseconds, EaseLinear, OwnAnimationId};
  uint16_t mFrame = 0;
  bool mLongCycle = false;
};
