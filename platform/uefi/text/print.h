// Formatted printing. Arguments carry their own types, so a format from outside can never read a wrong one.
//
//   %d %i %u  decimal      %x %X  hexadecimal, lower and upper case      %p  an address      %c  a character
//   %s %S %a  a text of either width      %g  a GUID      %r  a status name      %%
//
// Flags '-' and '0', a width and a text's ".precision" (both may be '*') work as in C; an 'l' prefix is accepted.
#pragma once

#include <initializer_list>
#include <string>
#include <type_traits>

#include "platform/uefi/base.h"

struct PrintArgument {
  enum class Kind : uint8_t { Signed, Unsigned, Narrow, Wide, Guid };

  template <typename T>
  requires std::is_integral_v<T> PrintArgument(T Value)
      : Type{std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned},
        Number{static_cast<uint64_t>(Value)},
        Size{sizeof(T)} {}
  template <typename T>
  requires std::is_enum_v<T> PrintArgument(T Value) : PrintArgument{static_cast<std::underlying_type_t<T>>(Value)} {}
  PrintArgument(const void* Address) : PrintArgument{reinterpret_cast<uintptr_t>(Address)} {}
  PrintArgument(std::string_view Text) : Type{Kind::Narrow}, Data{Text.data()}, Size{Text.size()} {}
  PrintArgument(std::u16string_view Text) : Type{Kind::Wide}, Data{Text.data()}, Size{Text.size()} {}
  PrintArgument(const std::string& Text) : PrintArgument{std::string_view{Text}} {}
  PrintArgument(const std::u16string& Text) : PrintArgument{std::u16string_view{Text}} {}
  PrintArgument(const char* Text) : PrintArgument{std::string_view{Text ? Text : ""}} {}
  PrintArgument(const char16_t* Text) : PrintArgument{std::u16string_view{Text ? Text : u""}} {}
  PrintArgument(const EFI_GUID& Guid) : Type{Kind::Guid}, Data{&Guid} {}

  Kind Type;
  uint64_t Number = 0;
  const void* Data = nullptr;
  size_t Size = 0;  // A number's bytes or a text's characters.
};

std::u16string FormatList(std::u16string_view Pattern, std::initializer_list<PrintArgument> Arguments);

// Each byte as one character, and each character's low byte.
std::u16string Widen(std::string_view Ascii);
std::string Narrow(std::u16string_view Text);
std::string ToUtf8(std::u16string_view Text);

// "Not Found"; empty for a status that has no name.
std::string_view StatusName(EFI_STATUS Status);

template <typename... Types>
std::u16string Format(std::u16string_view Pattern, const Types&... Arguments) {
  return FormatList(Pattern, {PrintArgument(Arguments)...});
}

template <typename... Types>
std::string FormatAscii(std::string_view Pattern, const Types&... Arguments) {
  return Narrow(Format(Widen(Pattern), Arguments...));
}

// Copies as much of a text as fits with its terminator; returns the characters copied.
size_t CopyTerminated(std::span<char16_t> Buffer, std::u16string_view Text);

// Prints into a fixed buffer, cutting the text to fit; returns the characters written.
template <typename... Types>
size_t SPrintWide(std::span<char16_t> Buffer, std::u16string_view Pattern, const Types&... Arguments) {
  return CopyTerminated(Buffer, Format(Pattern, Arguments...));
}
