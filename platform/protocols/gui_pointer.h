// The pointer of the graphical setup. The board installs it whether or not a mouse is attached; without it setup
// does not open. Poll takes one sample, which GetPosition and GetButton then report until the next Poll.
//
// Coordinates are pixels of the graphics output's current mode, from its top left corner. When setup starts it calls
// SetRange(0, 0, width, height) of that mode, SetMode(Graphics) and SetCursor(Shown), and from then on a position must
// stay inside the range. GetPosition's Z is the board's to fill or leave; setup reads the wheel from GetButton alone.
// Setup calls Suspend before code outside it gets the screen, Resume when it has it back, and Stop when it ends.
// Members named Unused are never called, but keep their places.
#pragma once

#include <cstddef>

#include "platform/uefi/base.h"

// One at a time. A button's code lasts while it is held; a wheel code lasts one sample, and None follows it.
enum class PointerButton : uint32_t { None = 0, Right = 1, Middle = 4, Left = 6, WheelUp = 7, WheelDown = 10 };

enum class PointerMode : uint32_t { Graphics = 3 };

enum class PointerCursor : uint32_t { Hidden = 0, Shown = 2 };

struct GUI_POINTER_PROTOCOL {
  static constexpr EFI_GUID Guid = "C7A7030C-C3D8-45EE-BED9-5D9E76762953"_guid;
  using Operation = EFI_STATUS(EFIAPI*)(GUI_POINTER_PROTOCOL* This);

  uint8_t Active;  // input is being collected
  // The three arguments are for a board that reports more than position and button. They may be null.
  EFI_STATUS(EFIAPI* Poll)(GUI_POINTER_PROTOCOL* This, void* Report, void* Extra1, void* Extra2);
  // Right and Bottom are exclusive. A changed range puts the pointer at its centre.
  EFI_STATUS(EFIAPI* SetRange)(GUI_POINTER_PROTOCOL* This, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom);
  Operation Resume;
  Operation Suspend;  // before code outside setup gets the screen
  Operation Unused6;
  EFI_STATUS(EFIAPI* GetPosition)(GUI_POINTER_PROTOCOL* This, int32_t* X, int32_t* Y, int32_t* Z);
  Operation Unused8;
  EFI_STATUS(EFIAPI* SetMode)(GUI_POINTER_PROTOCOL* This, PointerMode Mode);  // also starts collecting input
  EFI_STATUS(EFIAPI* GetButton)(GUI_POINTER_PROTOCOL* This, PointerButton* Button);
  Operation Unused11To12[2];
  Operation Stop;
  Operation Unused14To16[3];
  // For a board that draws a cursor of its own.
  EFI_STATUS(EFIAPI* SetCursor)(GUI_POINTER_PROTOCOL* This, PointerCursor Cursor);
  Operation Unused18To19[2];
  // Whether the user is working the pointer, in which case setup puts off its periodic refreshes.
  bool(EFIAPI* IsBusy)(GUI_POINTER_PROTOCOL* This);
  // Called once in each pass of the main loop, but not in modal loops: polling must not depend on it.
  Operation Refresh;
};
static_assert(offsetof(GUI_POINTER_PROTOCOL, GetPosition) == 48 && offsetof(GUI_POINTER_PROTOCOL, GetButton) == 72);
static_assert(offsetof(GUI_POINTER_PROTOCOL, Stop) == 96 && offsetof(GUI_POINTER_PROTOCOL, SetCursor) == 128);
static_assert(offsetof(GUI_POINTER_PROTOCOL, Refresh) == 160);
