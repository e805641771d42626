// The values that IFR expressions compute with, and the stacks of values and open scopes on which they do it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/uefi/hii/ifr.h"

struct EXPRESSION_VALUE {
  IfrType Type = IfrType::Other;  // Other: undefined.
  uint64_t Number = 0;            // Of a string: its id.
  // A computed string has no id: conditions are evaluated at every redraw, and HII strings can never be freed.
  std::optional<std::u16string> Text{};

  static EXPRESSION_VALUE Integer(uint64_t Value) { return {IfrType::Uint64, Value}; }
  static EXPRESSION_VALUE Boolean(bool Value) { return {IfrType::Boolean, Value}; }
  static EXPRESSION_VALUE String(std::u16string Value) { return {IfrType::String, 0, std::move(Value)}; }

  bool IsInteger() const { return Type <= IfrType::Uint64; }
  bool IsNumeric() const { return Type <= IfrType::Date; }
  bool IsString() const { return Type == IfrType::String; }
  // By the first byte, whatever the type.
  bool IsTrue() const { return static_cast<uint8_t>(Number) != 0; }

  // Nothing when the id does not resolve in the package.
  std::optional<std::u16string> GetText(EFI_HII_HANDLE Strings) const;
};

// Below, at or above zero; nothing when the two cannot be compared. Numbers compare by their wrapped difference.
std::optional<int64_t> CompareValues(const EXPRESSION_VALUE& Left, const EXPRESSION_VALUE& Right,
                                     EFI_HII_HANDLE Strings);

// It keeps the first failure and yields harmless values from then on, so an operation pops its operands without
// checking each one.
class ExpressionStack {
 public:
  explicit ExpressionStack(EFI_HII_HANDLE Strings) : mStrings(Strings) {}

  EFI_STATUS Status() const { return mStatus; }
  void Fail(EFI_STATUS Status) {
    if (!EFI_ERROR(mStatus)) mStatus = Status;
  }
  EFI_HII_HANDLE Strings() const { return mStrings; }
  bool IsEmpty() const { return mValues.empty(); }

  // The scopes that the expression's operators have opened and not yet closed, innermost last. Popping when none is
  // open fails, and gives null.
  void PushScope(const EFI_IFR_OP_HEADER* Opcode) { mScopes.push_back(Opcode); }
  const EFI_IFR_OP_HEADER* PopScope();
  size_t ScopeDepth() const { return mScopes.size(); }

  void PushValue(EXPRESSION_VALUE Value) { mValues.push_back(std::move(Value)); }
  EXPRESSION_VALUE PopValue();
  bool PopBoolean();
  uint64_t PopNumber();
  // The operands of string operations.
  uint64_t PopIndex();
  std::u16string PopText();
  // A question id or a string id.
  uint16_t PopId();

 private:
  uint64_t PopChecked(bool (*Accepts)(const EXPRESSION_VALUE&), EFI_STATUS Failure);

  EFI_HII_HANDLE mStrings;
  std::vector<const EFI_IFR_OP_HEADER*> mScopes;
  std::vector<EXPRESSION_VALUE> mValues;
  EFI_STATUS mStatus = EFI_SUCCESS;
};
