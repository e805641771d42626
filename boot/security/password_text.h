// A password in clear. Its buffer never moves and is wiped in the end, so no copy stays for the operating system.
#pragma once

#include <string_view>

#include "platform/uefi/pool.h"

// Only a to z, so that the result does not depend on the language.
inline void UppercaseString(std::span<char16_t> Text) {
  for (char16_t& Character : Text) {
    if (Character >= u'a' && Character <= u'z') Character -= u'a' - u'A';
  }
}

// What the prompts during POST take, and so all that a setup or drive password may hold.
constexpr bool IsPasswordCharacter(char16_t Character) { return Character >= u' ' && Character <= u'~'; }

class PasswordText {
 public:
  explicit PasswordText(size_t MaxLength) : mBuffer(MaxLength + 1) {}
  explicit PasswordText(std::u16string_view Text) : PasswordText(Text.size()) {
    for (const char16_t Character : Text) Append(Character);
  }
  PasswordText(PasswordText&&) = default;
  ~PasswordText() { Clear(); }

  std::u16string_view View() const { return mBuffer.data(); }
  size_t Length() const { return View().size(); }
  size_t MaxLength() const { return mBuffer.size() - 1; }
  bool IsEmpty() const { return Length() == 0; }
  // Room for MaxLength characters. The terminator behind them must stay.
  char16_t* Data() { return mBuffer.data(); }

  // False when it is full.
  bool Append(char16_t Character) {
    if (Length() == MaxLength()) return false;
    mBuffer[Length()] = Character;
    return true;
  }
  void RemoveLast() {
    if (!IsEmpty()) mBuffer[Length() - 1] = 0;
  }
  void Clear() { WipeMemory(mBuffer.data(), mBuffer.size() * sizeof(char16_t)); }
  void Uppercase() { UppercaseString(mBuffer); }

 private:
  std::vector<char16_t> mBuffer;
};
