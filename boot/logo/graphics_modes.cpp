#include "boot/logo/graphics_modes.h"

#include <algorithm>

#include "boot/logo/boot_graphics_table.h"
#include "boot/logo/logo.h"
#include "boot/variables.h"
#include "engine/boot_manager.h"
#include "engine/state.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/devices/graphics.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/protocol.h"
#include "tui/screen/text_screen.h"

namespace {

constexpr Resolution FallbackResolution{1024, 768};

struct VideoMode {
  uint32_t Number;
  Resolution Size;
};

// The mode in which the platform brought the display up, as its own configuration chose it: where the display's EDID
// names no native timing, this is the display's own.
std::optional<Resolution> gDisplayResolution;

/// The console splitter offers graphics output too, but has no device path.
EFI_HANDLE FindGraphicsAdapter() {
  for (const EFI_HANDLE Handle : LocateHandles<EFI_GRAPHICS_OUTPUT_PROTOCOL>()) {
    if (HasProtocol(Handle, EFI_DEVICE_PATH_PROTOCOL::Guid)) return Handle;
  }
  return nullptr;
}

std::vector<VideoMode> ListModes(EFI_GRAPHICS_OUTPUT_PROTOCOL* Output) {
  std::vector<VideoMode> Modes;
  for (uint32_t Number = 0; Number < Output->Mode->MaxMode; ++Number) {
    size_t InfoSize = 0;
    EFI_GRAPHICS_OUTPUT_MODE_INFORMATION* Info = nullptr;
    if (EFI_ERROR(Output->QueryMode(Output, Number, &InfoSize, &Info))) continue;
    Modes.push_back({Number, {Info->HorizontalResolution, Info->VerticalResolution}});
    FreeAndNull(Info);
  }
  return Modes;
}

/// The display's first detailed timing, if it says that this is its own resolution.
std::optional<Resolution> ParseNativeResolution(ByteSpan Edid) {
  constexpr size_t BlockSize = 128, Features = 24, WidthLow = 56, WidthHigh = 58, HeightLow = 59, HeightHigh = 61;
  constexpr uint8_t PreferredTimingIsNative = 0x02;
  if (Edid.size() < BlockSize || !(Edid[Features] & PreferredTimingIsNative)) return std::nullopt;

  const auto Side = [&](size_t Low, size_t High) { return size_t{Edid[High] & 0xF0u} << 4 | Edid[Low]; };
  const Resolution Native{Side(WidthLow, WidthHigh), Side(HeightLow, HeightHigh)};
  return Native.Width && Native.Height ? std::optional{Native} : std::nullopt;
}

std::optional<uint32_t> ChooseMode(const std::vector<VideoMode>& Modes, std::optional<Resolution> Native) {
  std::optional<uint32_t> Exact, SameShape, Fallback;
  for (const auto& [Number, Size] : Modes) {
    if (Size == Native) Exact = Number;
    if (Native && Size.Width * Native->Height == Size.Height * Native->Width) SameShape = Number;
    if (Size == FallbackResolution) Fallback = Number;
  }
  return Exact ? Exact : SameShape ? SameShape : Fallback;
}

/// This runs before a loader starts too. A logo that is still on the screen stays there for the loader, drawn again
/// when the mode has changed, and the table goes on describing it, so that the operating system can keep showing it.
/// A screen that shows anything else is cleared, and the table says that the logo is gone.
void PrepareScreenUnderLogo(bool ModeChanged) {
  if (!IsBootGraphicsDisplayed()) {
    ClearGraphicsScreen();
  } else if (ModeChanged) {
    RedrawFittedLogo();
  }
}

size_t Difference(size_t First, size_t Second) { return First > Second ? First - Second : Second - First; }

EFI_STATUS BlitScreen(const ScreenCopy& Copy, EFI_GRAPHICS_OUTPUT_BLT_OPERATION Direction) {
  auto* Pixels = reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(Copy.Pixels.data());
  return gGraphicsOutput->Blt(gGraphicsOutput, Pixels, Direction, 0, 0, 0, 0, Copy.Size.Width, Copy.Size.Height, 0);
}

}  // namespace

void LocateGraphicsOutput() {
  gGraphicsOutput = FindGraphicsAdapter() ? LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>() : nullptr;
}

void OnGraphicsOutputInstalled() { LocateGraphicsOutput(); }

Resolution GetScreenResolution() {
  if (!gGraphicsOutput || !gGraphicsOutput->Mode->Info) return {};
  return {gGraphicsOutput->Mode->Info->HorizontalResolution, gGraphicsOutput->Mode->Info->VerticalResolution};
}

void SetGraphicsModeClosestTo(Resolution Wanted) {
  if (!gGraphicsOutput) return;
  uint32_t Closest = 0;
  size_t Shortest = SIZE_MAX;
  for (const auto& [Number, Size] : ListModes(gGraphicsOutput)) {
    const size_t Distance = Difference(Size.Width, Wanted.Width) + Difference(Size.Height, Wanted.Height);
    if (Distance > Shortest) continue;
    Shortest = Distance;
    Closest = Number;
  }
  gGraphicsOutput->SetMode(gGraphicsOutput, Closest);
}

bool IsFittedLogoSelected() {
  const auto Store = ReadStore<PasswordStore>();
  return Store && Store->QuietBoot == LogoMode::Fitted;
}

void RememberDisplayMode() {
  if (const Resolution Shown = GetScreenResolution(); !gDisplayResolution && Shown.Width && Shown.Height) {
    gDisplayResolution = Shown;
  }
}

void SelectNativeGraphicsMode() {
  const EFI_HANDLE Adapter = FindGraphicsAdapter();
  if (!Adapter) return;

  // Setup and the centred logo choose modes of their own; a loader gets the display's, whichever logo was chosen.
  std::optional<Resolution> Native = gDisplayResolution;
  if (const auto* Edid = HandleProtocol<EFI_EDID_ACTIVE_PROTOCOL>(Adapter); Edid && Edid->Edid) {
    if (const auto Timing = ParseNativeResolution({Edid->Edid, Edid->SizeOfEdid})) Native = Timing;
  }

  auto* Output = HandleProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>(Adapter);
  const auto Mode = ChooseMode(ListModes(Output), Native);
  if (!Mode) return;
  // Setting a mode makes a monitor go dark while it locks on again, even when it is the same mode.
  const bool ModeChanged = *Mode != Output->Mode->Mode;
  if (ModeChanged) Output->SetMode(Output, *Mode);
  PrepareScreenUnderLogo(ModeChanged);
}

std::optional<ScreenCopy> ScreenCopy::Take() {
  const Resolution Size = GetScreenResolution();
  ScreenCopy Copy{Size, PoolBuffer::Allocate(Size.Width * Size.Height * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL))};
  if (!Copy.Pixels || EFI_ERROR(BlitScreen(Copy, EfiBltVideoToBltBuffer))) return std::nullopt;
  return Copy;
}

void ScreenCopy::Show() const {
  if (!gGraphicsOutput) return;
  if (GetScreenResolution() != Size) SetGraphicsModeClosestTo(Size);
  BlitScreen(*this, EfiBltBufferToVideo);
}
