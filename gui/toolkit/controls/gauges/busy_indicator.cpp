#include "gui/toolkit/controls/gauges/busy_indicator.h"

#include "gui/toolkit/images/image_cache.h"
#include "resources/image_ids.h"

namespace {

constexpr uint16_t ShortCycleFrames = 6;
constexpr uint16_t LongCycleFrames = 10;

constexpr uint32_t StepMilliseconds(SpinSpeed Speed) {
  switch (Speed) {
    case SpinSpeed::MediumSteps: return 62;
    case SpinSpeed::SlowSteps: return 500;
    default: return 33;
  }
}

}  // namespace

CBusyIndicator::CBusyIndicator(CView* Parent) : CControl(Parent) {
  mSpin.PingPong = true;
  GetView()->SetHasContent(true);
}

void CBusyIndicator::SetSpeed(SpinSpeed Speed) {
  mSpin.Duration = StepMilliseconds(Speed);
  if (Speed == SpinSpeed::ShortCycle || Speed == SpinSpeed::LongCycle) mLongCycle = Speed == SpinSpeed::LongCycle;
  mFrame %= CountFrames();
}

void CBusyIndicator::SetRunning(bool Run) {
  Run ? mSpin.Start() : mSpin.Stop();
  GetView()->RequestRender();
}

uint16_t CBusyIndicator::CountFrames() const { return mLongCycle ? LongCycleFrames : ShortCycleFrames; }

// A cycle runs from its last picture to its first.
uint16_t CBusyIndicator::GetShownImageId() const {
  if (FixedImageId != 0) return FixedImageId;
  return (mLongCycle ? Img::FanSlow : Img::FanFast) + CountFrames() - 1 - mFrame;
}

void CBusyIndicator::OnAnimationEnd(uint32_t) {
  mFrame = (mFrame + 1) % CountFrames();
  GetView()->RequestRender();
}

void CBusyIndicator::Paint(Gfx::Canvas& Canvas) {
  CControl::Paint(Canvas);
  if (const SharedImage Picture = CImageCache::GetInstance().GetById({Image.Normal.Guid, GetShownImageId()})) {
    Canvas.DrawBitmapStretched(*Picture, Gfx::Rect::FromSize(0, 0, GetView()->GetWidth(), GetView()->GetHeight()));
  }
}
