#include "boot/hooks/input_map.h"

#include "tui/screen/text_screen.h"

namespace {

struct KEY_ACTION_ENTRY {
  InputAction Action;
  char16_t UnicodeChar = 0;
  uint16_t ScanCode = SCAN_NULL;
  uint32_t KeyShiftState = 0;
};

constexpr uint32_t EitherShift = EFI_SHIFT_STATE_VALID | EFI_LEFT_SHIFT_PRESSED | EFI_RIGHT_SHIFT_PRESSED;

constexpr KEY_ACTION_ENTRY gKeyActionMap[] = {
    {.Action = InputAction::Enter, .UnicodeChar = CHAR_CARRIAGE_RETURN},
    {.Action = InputAction::Tab, .UnicodeChar = CHAR_TAB},
    {.Action = InputAction::ShiftTab, .UnicodeChar = CHAR_TAB, .KeyShiftState = EitherShift},
    {.Action = InputAction::Backspace, .UnicodeChar = CHAR_BACKSPACE},
    {.Action = InputAction::Minus, .UnicodeChar = u'-'},
    {.Action = InputAction::Space, .UnicodeChar = u' '},
    {.Action = InputAction::Plus, .UnicodeChar = u'+'},
    {.Action = InputAction::Left, .ScanCode = SCAN_LEFT},
    {.Action = InputAction::Right, .ScanCode = SCAN_RIGHT},
    {.Action = InputAction::Up, .ScanCode = SCAN_UP},
    {.Action = InputAction::Down, .ScanCode = SCAN_DOWN},
    {.Action = InputAction::Escape, .ScanCode = SCAN_ESC},
    {.Action = InputAction::PageUp, .ScanCode = SCAN_PAGE_UP},
    {.Action = InputAction::PageDown, .ScanCode = SCAN_PAGE_DOWN},
    {.Action = InputAction::HelpUp, .UnicodeChar = u'k'},
    {.Action = InputAction::HelpDown, .UnicodeChar = u'm'},
    {.Action = InputAction::Home, .ScanCode = SCAN_HOME},
    {.Action = InputAction::End, .ScanCode = SCAN_END},
};

}  // namespace

InputAction MapKeyToAction(KEY_RECORD Key) {
  const char16_t Character = Key.UnicodeChar;
  for (const KEY_ACTION_ENTRY& Entry : gKeyActionMap) {
    if (Entry.UnicodeChar == Character && Entry.ScanCode == Key.ScanCode &&
        IsShiftStateMatch(Key.KeyShiftState, Entry.KeyShiftState))
      return Entry.Action;
  }
  if ((Character >= u'A' && Character <= u'Z') || (Character >= u'a' && Character <= u'z')) return InputAction::Letter;
  return Character >= u'0' && Character <= u'9' ? InputAction::Digit : InputAction::None;
}

InputAction MapClickToAction(const CLICK_RECORD* Click) {
  switch (Click ? Click->Code : ClickCode::None) {
    case ClickCode::RightClick: return InputAction::Escape;
    case ClickCode::LeftClick: return InputAction::PointerSelect;
    case ClickCode::DoubleClick: return InputAction::Enter;
    case ClickCode::LeftDown: return InputAction::PointerDrag;
    case ClickCode::LeftUp: return InputAction::PointerRelease;
    default: return InputAction::None;
  }
}

void GetTextColors(TEXT_COLORS& Colors) {
  using namespace TextColor;
  Colors = {OnLightGray, DarkGray, OnLightGray, Blue,   OnLightGray, White, OnLightGray, Blue,
            OnLightGray, White,    Blue,        OnBlue, White,       White, OnBlue};
}
