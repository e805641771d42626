// Colour escapes: the ESC [ ... m sequences that form texts may carry. The text screen obeys them, the graphical
// front end has colours of its own for them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The values are positional: "ESC [ brightness ; foreground ; background m". A lone value is a background.
struct ColorEscape {
  std::optional<uint8_t> Brightness;
  std::optional<uint8_t> Foreground;
  std::optional<uint8_t> Background;
  size_t Length = 0;  // In characters, from the ESC through the 'm'.

  // The console attribute that the escape selects. What it leaves out comes from Base.
  uint8_t Apply(uint8_t Base) const;
};

bool StartsWithColorEscape(std::u16string_view Text);

// The escape at the very start of Text, if there is one.
std::optional<ColorEscape> ParseColorEscape(std::u16string_view Text);

// Leaves the last escape of Line in Carried, so that the next line can start in the same colour.
void CarryColorEscape(std::u16string_view Line, std::u16string& Carried);

// Gives escapes whose ESC is spelled out as "\x1b" a real one.
std::u16string NormalizeColorEscapes(std::u16string_view Text);

// Also removes escapes whose ESC is spelled out as "\x1b", as some string resources have them.
std::u16string StripColorEscapes(std::u16string_view Text);
