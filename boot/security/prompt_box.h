// The text-mode box in which POST asks for a password. A display override draws it instead, where there is one.
#pragma once

#include <initializer_list>

#include "boot/security/password_text.h"
#include "tui/core/action_reader.h"

// The start of the input row. The box has one free row above it and one below.
struct PromptPlace {
  size_t Column = 0;
  size_t Row = 0;

  PromptPlace Above() const { return {Column, Row - 1}; }
  PromptPlace Below() const { return {Column, Row + 1}; }
};

// The keyboard belongs to the prompt while one of these lives.
class PromptKeyboard {
 public:
  // Hot keys that were pressed before still count; whatever else was typed is dropped.
  PromptKeyboard();

 private:
  SharedActionReader mKeepsHotKeysOff;
};

// The columns that each of our strings fits into, and no fewer than Minimum.
size_t GetPromptWidth(size_t Minimum, std::initializer_list<EFI_STRING_ID> Texts);

// Clears the screen first.
PromptPlace DrawPromptBox(EFI_STRING_ID Title, size_t Width);

// A retry's message also gives way to the first character of the next password, which that read then starts with:
// whoever types again at once loses nothing of it.
enum class PromptWait { None, ForEnter, ForEnterOrRetry };
void ShowPromptMessage(size_t Width, EFI_STRING_ID Message, PromptPlace Place, PromptWait Wait = PromptWait::None);

// EFI_ABORTED, and an empty text, after ESC.
EFI_STATUS ReadPasswordText(PasswordText& Text, PromptPlace Place);
