// What a key or a click means, whichever front end receives it. The platform's key map and click map (two hooks)
// translate raw input into these actions, so no control ever tests a scan code to navigate.
#pragma once

#include <cstdint>

enum class InputAction : uint32_t {
  None = 0,  // The key has no meaning of its own; its character may still be typed.
  Left = 1,
  Right = 2,
  Up = 3,
  Down = 4,
  PageUp = 5,
  PageDown = 6,
  Tab = 7,
  ShiftTab = 8,
  Enter = 9,
  Plus = 10,
  Minus = 11,
  Backspace = 12,
  Escape = 13,
  Letter = 14,
  Digit = 15,
  HelpUp = 16,
  HelpDown = 17,
  Home = 18,
  End = 19,
  PointerSelect = 20,
  PointerDrag = 21,
  PointerRelease = 22,
  Space = 24,
};

enum class ClickCode : uint32_t {
  None = 0,
  RightClick = 1,
  LeftClick = 2,
  DoubleClick = 4,
  LeftDown = 6,
  LeftUp = 9,
};

// A pointer click on a cell of the text screen.
struct CLICK_RECORD {
  uint32_t Row = 0;
  uint32_t Column = 0;
  ClickCode Code = ClickCode::None;
};
