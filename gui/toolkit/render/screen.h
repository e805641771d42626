// The display, and its size against the screen that layouts are designed for.
#pragma once

#include <span>

#include "platform/gfx/bitmap.h"

struct EFI_GRAPHICS_OUTPUT_PROTOCOL;

extern int32_t gScreenWidth;
extern int32_t gScreenHeight;
extern float gScreenScaleX;
extern float gScreenScaleY;

// A length of the design screen in real pixels.
inline int32_t ScaleX(int32_t Length) { return static_cast<int32_t>(static_cast<float>(Length) * gScreenScaleX); }
inline int32_t ScaleY(int32_t Length) { return static_cast<int32_t>(static_cast<float>(Length) * gScreenScaleY); }

class CScreen {
 public:
  static CScreen& GetInstance();

  // Takes the size of the output's present mode, and forgets the saved screen.
  void Attach(EFI_GRAPHICS_OUTPUT_PROTOCOL* Output);
  EFI_GRAPHICS_OUTPUT_PROTOCOL* GetOutput() const { return mOutput; }

  // Copies areas of a picture of the screen's size to the display.
  void Blit(std::span<const Gfx::IntRect> Areas, const Gfx::Bitmap& Picture);
  void Clear();

  // For lending the display to another program. A saved screen can be restored any number of times.
  void SaveScreen();
  void RestoreScreen();

 private:
  EFI_GRAPHICS_OUTPUT_PROTOCOL* mOutput = nullptr;
  Gfx::Bitmap mSaved;
};
