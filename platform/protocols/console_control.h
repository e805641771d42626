// Switches the screen between the text console and graphics. The board installs it once the consoles are connected.
// The POST screen waits for it, together with graphics output and ConOut: without it, the POST screen comes late.
//
// - GetMode gives the mode last set (text at first). HasGraphics and StdInLocked may be null; when given, they say
//   whether a graphics output is there, and whether LockStdIn has been called.
// - SetMode(Graphics) comes before the driver draws the logo or the graphical setup: from then on the text console
//   must draw nothing, its cursor included, onto the screen. SetMode(Text) comes before a prompt, a text dialog, a
//   legacy boot or a started program, and gives the text console the screen back. Graphics without a graphics output
//   is EFI_UNSUPPORTED; a mode above Graphics is EFI_INVALID_PARAMETER.
// - LockStdIn comes just before the flash is written, and again before the reset into the new firmware, with the
//   build's VORLAN_INPUT_LOCK_PASSWORD: from then on the console's keys are the board's to withhold. A failed update
//   still shows a box that waits for a key, so a board that withholds them must let that password unlock them.
#pragma once

#include "platform/uefi/base.h"

enum EFI_CONSOLE_CONTROL_SCREEN_MODE : uint32_t { EfiConsoleControlScreenText, EfiConsoleControlScreenGraphics };

struct EFI_CONSOLE_CONTROL_PROTOCOL {
  static constexpr EFI_GUID Guid = "F42F7782-012E-4C12-9956-49F94304F721"_guid;
  using Self = EFI_CONSOLE_CONTROL_PROTOCOL;
  EFI_STATUS(EFIAPI* GetMode)
  (Self* This, EFI_CONSOLE_CONTROL_SCREEN_MODE* Mode, BOOLEAN* HasGraphics, BOOLEAN* StdInLocked);
  EFI_STATUS(EFIAPI* SetMode)(Self* This, EFI_CONSOLE_CONTROL_SCREEN_MODE Mode);
  EFI_STATUS(EFIAPI* LockStdIn)(Self* This, const char16_t* Password);
};
