// The text console, the keyboard and the simple pointer.
#pragma once

#include "platform/uefi/base.h"

enum : uint16_t {
  SCAN_NULL,
  SCAN_UP,
  SCAN_DOWN,
  SCAN_RIGHT,
  SCAN_LEFT,
  SCAN_HOME,
  SCAN_END,
  SCAN_INSERT,
  SCAN_DELETE,
  SCAN_PAGE_UP,
  SCAN_PAGE_DOWN,
  SCAN_F1,
  SCAN_F2,
  SCAN_F3,
  SCAN_F4,
  SCAN_F5,
  SCAN_F6,
  SCAN_F7,
  SCAN_F8,
  SCAN_F9,
  SCAN_F10,
  SCAN_F11,
  SCAN_F12,
  SCAN_ESC,
};

inline constexpr char16_t CHAR_NULL = 0;
inline constexpr char16_t CHAR_BACKSPACE = u'\b';
inline constexpr char16_t CHAR_TAB = u'\t';
inline constexpr char16_t CHAR_LINEFEED = u'\n';
inline constexpr char16_t CHAR_CARRIAGE_RETURN = u'\r';

inline constexpr uint32_t EFI_RIGHT_SHIFT_PRESSED = 0x01;
inline constexpr uint32_t EFI_LEFT_SHIFT_PRESSED = 0x02;
inline constexpr uint32_t EFI_RIGHT_CONTROL_PRESSED = 0x04;
inline constexpr uint32_t EFI_LEFT_CONTROL_PRESSED = 0x08;
inline constexpr uint32_t EFI_RIGHT_ALT_PRESSED = 0x10;
inline constexpr uint32_t EFI_LEFT_ALT_PRESSED = 0x20;
inline constexpr uint32_t EFI_RIGHT_LOGO_PRESSED = 0x40;
inline constexpr uint32_t EFI_LEFT_LOGO_PRESSED = 0x80;
inline constexpr uint32_t EFI_MENU_KEY_PRESSED = 0x100;
inline constexpr uint32_t EFI_SYS_REQ_PRESSED = 0x200;
inline constexpr uint32_t EFI_SHIFT_STATE_VALID = 0x80000000;

inline constexpr uint8_t EFI_SCROLL_LOCK_ACTIVE = 0x01;
inline constexpr uint8_t EFI_NUM_LOCK_ACTIVE = 0x02;
inline constexpr uint8_t EFI_CAPS_LOCK_ACTIVE = 0x04;
inline constexpr uint8_t EFI_KEY_STATE_EXPOSED = 0x40;
inline constexpr uint8_t EFI_TOGGLE_STATE_VALID = 0x80;

struct EFI_INPUT_KEY {
  uint16_t ScanCode;
  char16_t UnicodeChar;
};

struct EFI_KEY_STATE {
  uint32_t KeyShiftState;
  uint8_t KeyToggleState;
};

struct EFI_KEY_DATA {
  EFI_INPUT_KEY Key;
  EFI_KEY_STATE KeyState;
};

struct EFI_SIMPLE_TEXT_INPUT_PROTOCOL {
  static constexpr EFI_GUID Guid = "387477C1-69C7-11D2-8E39-00A0C969723B"_guid;
  EFI_STATUS(EFIAPI* Reset)(EFI_SIMPLE_TEXT_INPUT_PROTOCOL* This, BOOLEAN Extended);
  EFI_STATUS(EFIAPI* ReadKeyStroke)(EFI_SIMPLE_TEXT_INPUT_PROTOCOL* This, EFI_INPUT_KEY* Key);
  EFI_EVENT WaitForKey;
};

struct EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL {
  static constexpr EFI_GUID Guid = "DD9E7534-7762-4698-8C14-F58517A625AA"_guid;
  using Self = EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL;
  using KeyNotify = EFI_STATUS(EFIAPI*)(EFI_KEY_DATA* Key);
  EFI_STATUS(EFIAPI* Reset)(Self* This, BOOLEAN Extended);
  EFI_STATUS(EFIAPI* ReadKeyStrokeEx)(Self* This, EFI_KEY_DATA* Key);
  EFI_EVENT WaitForKeyEx;
  EFI_STATUS(EFIAPI* SetState)(Self* This, const uint8_t* ToggleState);
  EFI_STATUS(EFIAPI* RegisterKeyNotify)(Self* This, EFI_KEY_DATA* Key, KeyNotify Notify, void** Registration);
  EFI_STATUS(EFIAPI* UnregisterKeyNotify)(Self* This, void* Registration);
};

// Text attributes: the foreground in bits 0-3, the background in bits 4-6.
enum : uint8_t {
  EFI_BLACK,
  EFI_BLUE,
  EFI_GREEN,
  EFI_CYAN,
  EFI_RED,
  EFI_MAGENTA,
  EFI_BROWN,
  EFI_LIGHTGRAY,
  EFI_DARKGRAY,
  EFI_LIGHTBLUE,
  EFI_LIGHTGREEN,
  EFI_LIGHTCYAN,
  EFI_LIGHTRED,
  EFI_LIGHTMAGENTA,
  EFI_YELLOW,
  EFI_WHITE,
};
inline constexpr uint8_t EFI_WIDE_ATTRIBUTE = 0x80;
constexpr uint8_t EFI_TEXT_ATTR(uint8_t Foreground, uint8_t Background) {
  return static_cast<uint8_t>(Foreground | Background << 4);
}

struct EFI_SIMPLE_TEXT_OUTPUT_MODE {
  int32_t MaxMode;
  int32_t Mode;
  int32_t Attribute;
  int32_t CursorColumn;
  int32_t CursorRow;
  BOOLEAN CursorVisible;
};

struct EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL {
  static constexpr EFI_GUID Guid = "387477C2-69C7-11D2-8E39-00A0C969723B"_guid;
  using Self = EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL;
  EFI_STATUS(EFIAPI* Reset)(Self* This, BOOLEAN Extended);
  EFI_STATUS(EFIAPI* OutputString)(Self* This, const char16_t* Text);
  EFI_STATUS(EFIAPI* TestString)(Self* This, const char16_t* Text);
  EFI_STATUS(EFIAPI* QueryMode)(Self* This, size_t Mode, size_t* Columns, size_t* Rows);
  EFI_STATUS(EFIAPI* SetMode)(Self* This, size_t Mode);
  EFI_STATUS(EFIAPI* SetAttribute)(Self* This, size_t Attribute);
  EFI_STATUS(EFIAPI* ClearScreen)(Self* This);
  EFI_STATUS(EFIAPI* SetCursorPosition)(Self* This, size_t Column, size_t Row);
  EFI_STATUS(EFIAPI* EnableCursor)(Self* This, BOOLEAN Visible);
  EFI_SIMPLE_TEXT_OUTPUT_MODE* Mode;
};

struct EFI_SIMPLE_POINTER_STATE {
  int32_t RelativeMovementX;
  int32_t RelativeMovementY;
  int32_t RelativeMovementZ;
  BOOLEAN LeftButton;
  BOOLEAN RightButton;
};

struct EFI_SIMPLE_POINTER_MODE {
  uint64_t ResolutionX;
  uint64_t ResolutionY;
  uint64_t ResolutionZ;
  BOOLEAN LeftButton;
  BOOLEAN RightButton;
};

struct EFI_SIMPLE_POINTER_PROTOCOL {
  static constexpr EFI_GUID Guid = "31878C87-0B75-11D5-9A4F-0090273FC14D"_guid;
  EFI_STATUS(EFIAPI* Reset)(EFI_SIMPLE_POINTER_PROTOCOL* This, BOOLEAN Extended);
  EFI_STATUS(EFIAPI* GetState)(EFI_SIMPLE_POINTER_PROTOCOL* This, EFI_SIMPLE_POINTER_STATE* State);
  EFI_EVENT WaitForInput;
  EFI_SIMPLE_POINTER_MODE* Mode;
};
