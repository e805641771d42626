// An on-screen keypad or keyboard that another driver draws and works by the pointer. The graphical setup hosts it in
// a window of its own: the panel draws through the output it is given, and reads the pointer it is given.
#pragma once

#include <cstddef>

#include "platform/protocols/gui_pointer.h"
#include "platform/uefi/devices/graphics.h"

enum class InputPanelLayout : uint32_t { None = 0, Digits = 1, Keyboard = 3 };

struct INPUT_PANEL_PROTOCOL {
  static constexpr EFI_GUID Guid = "96FD60F3-0BC8-4A11-84F1-2EB1CB5BA5A3"_guid;
  using Self = INPUT_PANEL_PROTOCOL;
  using Operation = EFI_STATUS(EFIAPI*)(Self* This);

  // Once it has its output and its pointer.
  Operation Start;
  Operation Spare08;  // Entries that setup does not call; a panel may leave them null.
  Operation Spare10;
  Operation Show;
  Operation Hide;
  Operation Spare28;
  Operation Spare30;
  EFI_STATUS(EFIAPI* SetMode)(Self* This, InputPanelLayout Layout);
  EFI_STATUS(EFIAPI* GetSize)(Self* This, uint32_t* Width, uint32_t* Height);
  // In screen pixels. The first argument is always 0.
  EFI_STATUS(EFIAPI* SetPosition)(Self* This, uint32_t Reserved, uint32_t Top, uint32_t Left);
  EFI_STATUS(EFIAPI* GetPosition)(Self* This, uint32_t Reserved, uint32_t* Top, uint32_t* Left);
  // Null takes the pointer away.
  EFI_STATUS(EFIAPI* SetPointer)(Self* This, GUI_POINTER_PROTOCOL* Pointer);
  uint8_t Visible;
  Operation Stop;
  // Null, with a count of 0, takes the output away.
  EFI_STATUS(EFIAPI* SetGraphicsOutput)(Self* This, EFI_GRAPHICS_OUTPUT_PROTOCOL* Output, size_t Count);
  Operation Spare78;
  // Width x height pixels, row by row, into the pool buffer that *Pixels points at. Whatever *Pixels holds on return
  // belongs to the caller, who frees it. A panel that puts a pool buffer of its own in place of the one given thereby
  // hands that one over, and takes the given one in exchange: it frees it, or keeps it, but the caller never sees it
  // again.
  EFI_STATUS(EFIAPI* ReadPixels)(Self* This, EFI_GRAPHICS_OUTPUT_BLT_PIXEL** Pixels);
};
static_assert(offsetof(INPUT_PANEL_PROTOCOL, Show) == 0x18 && offsetof(INPUT_PANEL_PROTOCOL, SetMode) == 0x38);
static_assert(offsetof(INPUT_PANEL_PROTOCOL, SetPointer) == 0x58 && offsetof(INPUT_PANEL_PROTOCOL, Visible) == 0x60);
static_assert(offsetof(INPUT_PANEL_PROTOCOL, Stop) == 0x68 && offsetof(INPUT_PANEL_PROTOCOL, ReadPixels) == 0x80);
