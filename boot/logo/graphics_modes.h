// The video mode of the POST screen, and saving the screen around a dialog.
#pragma once

#include <optional>

#include "platform/uefi/base.h"
#include "platform/uefi/pool.h"

struct Resolution {
  size_t Width = 0;
  size_t Height = 0;

  bool operator==(const Resolution&) const = default;
};

/// Sets gGraphicsOutput, once a real adapter and not just the console splitter offers the protocol.
void LocateGraphicsOutput();

/// 0 x 0 without a graphics screen.
Resolution GetScreenResolution();

/// Of two modes that are equally close, the later one wins.
void SetGraphicsModeClosestTo(Resolution Wanted);

/// Whether the user wants the logo fitted into the screen, in the display's own mode.
bool IsFittedLogoSelected();

/// Once, before POST or setup chooses a mode of its own.
void RememberDisplayMode();
/// The display's own resolution, as its EDID names it or as the platform brought it up, else one of the same shape,
/// else 1024 x 768.
void SelectNativeGraphicsMode();

/// A copy of the whole graphics screen.
struct ScreenCopy {
  Resolution Size;
  PoolBuffer Pixels;

  /// Nothing without a graphics screen or without the memory.
  static std::optional<ScreenCopy> Take();
  /// Also goes back to the copy's video mode.
  void Show() const;
};
