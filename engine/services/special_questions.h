// Engine-handled questions: rows that boot an option, run an exit command, or stand for a list known only at run time.
// A form marks one with a suppress-if or gray-out-if that compares a question of a special variable; the constant
// compared is the row's key.
#pragma once

#include <optional>
#include <span>

#include "engine/startup/setup_data.h"

// The key of a row that is the template of a run-time list.
constexpr uint16_t ListTemplateKey = 0xFFFF;

struct SpecialQuestion {
  uint16_t Key;
  const SPECIAL_VARIABLE* Descriptor;
  uint32_t VariableIndex;         // Of the special variable; for a list it holds the number of entries.
  EFI_IFR_OP_HEADER* Comparison;  // Among the control's opcodes.

  bool Is(SpecialKind Kind) const { return Descriptor->Kind == Kind; }
};

// Looks at each condition around the control, from the outermost. Nothing for an ordinary control.
std::optional<SpecialQuestion> FindSpecialCondition(const CONTROL_RECORD& Control);
std::optional<uint16_t> GetSpecialQuestionKey(const CONTROL_RECORD& Control);

// Makes a copy of a list template stand for one entry. It gets opcodes of its own.
void SetSpecialQuestionKey(CONTROL_RECORD& Control, uint16_t Key);

// Tells the driver that the row with that key was chosen; the value is the descriptor's address.
EFI_STATUS CallSpecialQuestionCallback(EFI_HII_HANDLE HiiHandle, uint16_t Key, const SPECIAL_VARIABLE& Descriptor);

// The '|'-separated file paths of a descriptor.
std::vector<std::u16string> GetSpecialFilePaths(const SPECIAL_VARIABLE& Descriptor);

struct LiveOption {
  EFI_STRING_ID Text;  // In the package of the control's options.
  uint16_t Value;
  bool IsDefault = false;
};

// Gives the control its own copy of its question, with these options in place of the form's.
void CloneQuestionOpcode(CONTROL_RECORD& Control, std::span<const LiveOption> Options);

// A string of that package that reads as Text in every language. Asking again gives the same string, so that lists
// can be rebuilt any number of times without filling the HII database.
EFI_STRING_ID GetSharedTextToken(EFI_HII_HANDLE HiiHandle, std::u16string_view Text);

// One option for each setup language. The control moves to the engine's package, prompt and help included.
void BuildLanguageOptions(CONTROL_RECORD& Control);
