#include "boot/logo/progress_bar.h"

#include "boot/logo/placement.h"
#include "boot/post/display_override.h"
#include "boot/post/post_state.h"
#include "engine/state.h"

namespace {

constexpr EFI_GRAPHICS_OUTPUT_BLT_PIXEL BackgroundColor{};
constexpr EFI_GRAPHICS_OUTPUT_BLT_PIXEL BarColor{0xC0, 0xC0, 0xC0, 0};
constexpr size_t FrameThickness = 2;

struct PROGRESS_BAR_STATE {
  ScreenRect Area;
  size_t Step = 0;
  size_t Position = 0;
  bool Shown = false;
  bool Started = false;
};

PROGRESS_BAR_STATE gProgressBar;

void FillScreenRect(const ScreenRect& Area, EFI_GRAPHICS_OUTPUT_BLT_PIXEL Color) {
  if (!gQuietBootActive || !gGraphicsOutput) return;
  gGraphicsOutput->Blt(gGraphicsOutput, &Color, EfiBltVideoFill, 0, 0, Area.X, Area.Y, Area.Width, Area.Height, 0);
}

void DrawProgressBar() {
  const auto [X, Y, Width, Height] = gProgressBar.Area;
  gProgressBar.Position += gProgressBar.Step;
  if (!gProgressBar.Shown || gProgressBar.Position > Width) return;

  FillScreenRect(gProgressBar.Area, BackgroundColor);
  FillScreenRect({X, Y, gProgressBar.Position, Height}, BarColor);
  FillScreenRect({X, Y, Width, FrameThickness}, BarColor);
  FillScreenRect({X, Y + Height - FrameThickness, Width, FrameThickness}, BarColor);
  FillScreenRect({X, Y, FrameThickness, Height}, BarColor);
  FillScreenRect({X + Width - FrameThickness, Y, FrameThickness, Height}, BarColor);
}

}  // namespace

EFI_STATUS EFIAPI StartPostProgressBar(size_t X, size_t Y, size_t Width, size_t Height, size_t Steps) {
  if (const auto* Override = LocatePostDisplayOverride()) return Override->StartProgressBar(X, Y, Width, Height, Steps);
  if (Steps == 0) return EFI_INVALID_PARAMETER;

  gProgressBar.Step = Width / Steps;
  gProgressBar.Area = {X, Y, gProgressBar.Step * Steps, Height};
  gProgressBar.Shown = false;
  gProgressBar.Started = true;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI StepPostProgressBar() {
  if (const auto* Override = LocatePostDisplayOverride()) return Override->StepProgressBar();
  if (!gProgressBar.Started) return EFI_UNSUPPORTED;
  DrawProgressBar();
  return EFI_SUCCESS;
}

void RevealPostProgressBar() {
  gProgressBar.Shown = true;
  if (gProgressBar.Started) StepPostProgressBar();
}
