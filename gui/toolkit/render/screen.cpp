/*
 * Moves pixels between bitmaps and the display through the UEFI graphics output. Attach supplies
 * the output and sets the global size and scales, which until then are those of the design screen.
 * Blitting, saving and restoring share one transfer, which does nothing without an output.
 */
#include "gui/toolkit/render/screen.h"

#include "gui/toolkit/theme.h"
#include "platform/uefi/devices/graphics.h"

int32_t gScreenWidth = Theme::DesignWidth;
int32_t gScreenHeight = Theme::DesignHeight;
float gScreenScaleX = 1;
float gScreenScaleY = 1;

namespace {

void Transfer(EFI_GRAPHICS_OUTPUT_PROTOCOL* Output, EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation,
              const Gfx::Bitmap& Picture, const Gfx::IntRect& Area) {
  if (!Output || Area.IsEmpty()) return;
  // The protocol takes a mutable buffer for both directions, so the const is cast away even where
  // pixels are only read.
  auto* Pixels = reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(const_cast<Gfx::Pixel*>(Picture.Row(0)));
  // Left and Top serve as both source and destination, so a picture must be laid out like the
  // screen.
  Output->Blt(Output, Pixels, Operation, Area.Left, Area.Top, Area.Left, Area.Top, Area.Width(), Area.Height(),
              Picture.RowBytes());
}

}  // namespace

CScreen& CScreen::GetInstance() {
  static auto* const Instance = new CScreen;
  return *Instance;
}

void CScreen::Attach(EFI_GRAPHICS_OUTPUT_PROTOCOL* Output) {
  mOutput = Output;
  mSaved = {};
  if (!Output) return;
  gScreenWidth = static_cast<int32_t>(Output->Mode->Info->HorizontalResolution);
  gScreenHeight = static_cast<int32_t>(Output->Mode->Info->VerticalResolution);
  // A mode twice as wide as the design gives 2, and ScaleX(10) then gives 20.
  gScreenScaleX = static_cast<float>(gScreenWidth) / Theme::DesignWidth;
  gScreenScaleY = static_cast<float>(gScreenHeight) / Theme::DesignHeight;
}

void CScreen::Blit(std::span<const Gfx::IntRect> Areas, const Gfx::Bitmap& Picture) {
  for (const Gfx::IntRect& Area : Areas) Transfer(mOutput, EfiBltBufferToVideo, Picture, Area);
}

void CScreen::Clear() {
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL Black{};
  if (mOutput) mOutput->Blt(mOutput, &Black, EfiBltVideoFill, 0, 0, 0, 0, gScreenWidth, gScreenHeight, 0);
}

void CScreen::SaveScreen() {
  mSaved.Allocate(gScreenWidth, gScreenHeight);
  Transfer(mOutput, EfiBltVideoToBltBuffer, mSaved, mSaved.Bounds());
}

void CScreen::RestoreScreen() { Transfer(mOutput, EfiBltBufferToVideo, mSaved, mSaved.Bounds()); }
