// What the on-screen keypad looks like: its keys in each layout, and its picture.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "platform/protocols/input_panel.h"

namespace Board {

struct KeypadKey {
  int32_t X, Y, Width, Height;  // Within the panel.
  char16_t Character;           // What it types: a character, a backspace or a carriage return.
};

struct KeypadLayout {
  uint32_t Width = 0;
  uint32_t Height = 0;
  std::vector<KeypadKey> Keys;
};

KeypadLayout MakeKeypadLayout(InputPanelLayout Layout);

// The key under a point of the panel; the gaps between keys type nothing.
std::optional<size_t> FindKeypadKey(const KeypadLayout& Layout, int32_t X, int32_t Y);

// Width x Height pixels, with the pressed key, if any, lit.
void DrawKeypad(const KeypadLayout& Layout, std::optional<size_t> Pressed,
                std::span<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> Pixels);

}  // namespace Board
