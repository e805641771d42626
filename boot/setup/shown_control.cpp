#include "boot/setup/shown_control.h"

#include "engine/forms/opcodes.h"
#include "engine/strings/strings.h"

std::u16string SHOWN_CONTROL::GetPrompt() const {
  if (PromptText) return *PromptText;
  // Every statement starts with its prompt.
  return GetHiiString(HiiHandle, Question ? IfrAs<EFI_IFR_STATEMENT>(Question).Prompt : Prompt);
}

std::u16string SHOWN_CONTROL::GetHelp() const { return HelpText ? *HelpText : GetHiiString(HiiHandle, Help); }
