// Walking IFR and reading its fields, so that no front end needs to know the opcode layouts.
//
// Everything here trusts its input: the opcodes come from a package that passed IsWellFormedFormsPackage. An accessor
// gives 0 for null and for an opcode that lacks the field.
#pragma once

#include <optional>

#include "engine/forms/tables.h"

using ConstOpcode = const EFI_IFR_OP_HEADER*;

template <class Layout>
const Layout& IfrAs(ConstOpcode Opcode) {
  return *reinterpret_cast<const Layout*>(Opcode);
}

template <class Layout>
Layout& IfrAs(EFI_IFR_OP_HEADER* Opcode) {
  return *reinterpret_cast<Layout*>(Opcode);
}

// For opcodes that come in several lengths.
template <class Layout>
bool IfrHolds(ConstOpcode Opcode) {
  return Opcode->Length >= sizeof(Layout);
}

// The bytes of an opcode behind its fixed part.
template <class Layout>
ByteSpan IfrTail(ConstOpcode Opcode) {
  return ByteSpan(reinterpret_cast<const uint8_t*>(Opcode), Opcode->Length).subspan(sizeof(Layout));
}

// The opcode that follows, which is the first of the scope when this one opens a scope.
inline EFI_IFR_OP_HEADER* NextOpcode(ConstOpcode Opcode) {
  return reinterpret_cast<EFI_IFR_OP_HEADER*>(reinterpret_cast<uintptr_t>(Opcode) + Opcode->Length);
}

// The opcode that follows this one and its whole scope.
EFI_IFR_OP_HEADER* SkipScope(ConstOpcode Opcode);

// A run of opcodes, for a range-based for.
class OpcodeRange {
 public:
  struct Iterator {
    EFI_IFR_OP_HEADER* operator*() const { return At; }
    void operator++() { At = NextOpcode(At); }
    bool operator!=(const Iterator& End) const { return At < End.At; }
    EFI_IFR_OP_HEADER* At;
  };

  OpcodeRange(ConstOpcode First, ConstOpcode End)
      : mFirst{const_cast<EFI_IFR_OP_HEADER*>(First)}, mEnd{const_cast<EFI_IFR_OP_HEADER*>(End)} {}
  Iterator begin() const { return mFirst; }
  Iterator end() const { return mEnd; }

 private:
  Iterator mFirst, mEnd;
};

// All that an opcode's scope holds, at any depth, with the closing End.
inline OpcodeRange ScopeOf(ConstOpcode Opcode) { return {NextOpcode(Opcode), SkipScope(Opcode)}; }
EFI_IFR_OP_HEADER* FindInScope(ConstOpcode Opcode, IfrOp Wanted);

// Starts with EFI_IFR_QUESTION.
bool IsQuestionOpcode(ConstOpcode Opcode);
// SuppressIf, GrayOutIf, DisableIf, InconsistentIf or NoSubmitIf.
bool IsConditionOpcode(ConstOpcode Opcode);

// Of a question or a reset button.
EFI_STRING_ID GetPromptToken(ConstOpcode Opcode);
// Of those, or of a text.
EFI_STRING_ID GetHelpToken(ConstOpcode Opcode);
// Of a form, a subtitle or a form set.
EFI_STRING_ID GetTitleToken(ConstOpcode Opcode);
// The value column of a text.
EFI_STRING_ID GetTextTwoToken(ConstOpcode Opcode);

// The limits of a number, or of the length of a password or a string.
uint64_t GetMinimum(ConstOpcode Opcode);
uint64_t GetMaximum(ConstOpcode Opcode);
uint64_t GetStep(ConstOpcode Opcode);
// One of the IfrNumericFlag displays; hexadecimal for anything but a numeric.
uint8_t GetNumericDisplay(ConstOpcode Opcode);
uint8_t GetMaxContainers(ConstOpcode Opcode);
// The clock, for anything but a date or time question.
IfrClockStorage GetClockStorage(ConstOpcode Opcode);

// Bytes of storage; 0 for an ordered list, whose width depends on its options (see GetControlDataWidth).
uint16_t GetQuestionWidth(ConstOpcode Opcode);
// Where the value lies in its cache entry; 0 in a name/value store.
uint16_t GetQuestionOffset(const CONTROL_RECORD& Control);

constexpr uint16_t NoSuppressIfValue = 0xFFFF;
// An action under a suppress-if that compares with this value is called periodically.
constexpr uint16_t TimedActionKey = 11;
// The constant that the last suppress-if opened between the two opcodes compares with.
uint16_t GetSuppressIfValue(ConstOpcode SuppressIf, ConstOpcode Later);

// Gives the control its own copy of its opcodes, from its condition to the end of its question, which can then be
// edited through IfrAs. NewScope, a balanced run of opcodes without the closing End, replaces the question's scope.
void DetachControlOpcodes(CONTROL_RECORD& Control, std::optional<ByteSpan> NewScope = std::nullopt);

// Bytes of a value of that type; 0 when the type does not fix them.
size_t GetIfrTypeWidth(IfrType Type);
// The little-endian number in the first eight bytes.
uint64_t NumberFromBytes(ByteSpan Value);
Bytes NumberToBytes(uint64_t Number, size_t Width);
