// Tags with which a form's option texts ask for a special look. The texts come from any driver and from boot options,
// so a text that is too short for a tag is simply none.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// "[:C,LL,TTTTTTTT,SSSSSSSS]text": length, text colour and second colour in hexadecimal.
struct ColourTag {
  uint32_t TextColour;
  uint32_t SecondColour;
  std::u16string_view Text;
};

// "[:M,LL,Cxxxx]text": mode ('N' for not locked), length in hexadecimal, colour ('R' for red).
struct LockTag {
  bool Locked;
  uint32_t Colour;
  std::u16string_view Text;
};

std::optional<ColourTag> ParseColourTag(std::u16string_view Option);
bool IsLockTag(std::u16string_view Option);
std::optional<LockTag> ParseLockTag(std::u16string_view Option);

// A lock tag only counts as the last of exactly three options. It is then no option itself.
std::optional<LockTag> FindLockTag(std::span<const std::u16string> Options);
