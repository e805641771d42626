// Switches the screen between the text console and graphics.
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
