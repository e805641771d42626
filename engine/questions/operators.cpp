#include "engine/questions/operators.h"

#include <algorithm>
#include <functional>

#include "engine/strings/names.h"
#include "engine/strings/strings.h"
#include "engine/variables/config_strings.h"
#include "platform/uefi/text/collation.h"
#include "platform/uefi/text/print.h"

namespace {

using Value = EXPRESSION_VALUE;

constexpr uint16_t IfrVersion = 0x0231;
constexpr uint64_t AllOnes = ~uint64_t{0};
constexpr uint64_t ShiftMask = 63;
constexpr size_t NotFound = std::u16string::npos;
// A few opcodes that double a text could otherwise use up the memory.
constexpr size_t MaxTextLength = 4096;

uint8_t OperandOf(ConstOpcode Opcode) { return IfrAs<EFI_IFR_OPERAND8>(Opcode).Operand; }

Value Failure(ExpressionStack& Stack, EFI_STATUS Status) {
  Stack.Fail(Status);
  return {};
}

Value Constant(ConstOpcode Opcode, IfrType Type) {
  return {Type, NumberFromBytes(IfrTail<EFI_IFR_OP_HEADER>(Opcode).first(GetIfrTypeWidth(Type)))};
}

Value Compare(ExpressionStack& Stack, auto Relation) {
  const Value Right = Stack.PopValue();
  const Value Left = Stack.PopValue();
  const auto Order = CompareValues(Left, Right, Stack.Strings());
  if (!Order || (Right.Type > IfrType::Boolean && !Right.IsString())) return Failure(Stack, EFI_INVALID_PARAMETER);
  return Value::Boolean(Relation(*Order, 0));
}

Value Calculate(ExpressionStack& Stack, auto Operation) {
  const uint64_t Right = Stack.PopNumber();
  return Value::Integer(Operation(Stack.PopNumber(), Right));
}

// Takes only the low half of the right operand. Dividing by zero gives "undefined".
Value Divide(ExpressionStack& Stack, auto Operation) {
  const auto Right = static_cast<uint32_t>(Stack.PopNumber());
  const uint64_t Left = Stack.PopNumber();
  return Right ? Value::Integer(Operation(Left, Right)) : Value{};
}

Value Connect(ExpressionStack& Stack, auto Operation) {
  const bool Right = Stack.PopBoolean();
  return Value::Boolean(Operation(Stack.PopBoolean(), Right));
}

Value Conditional(ExpressionStack& Stack) {
  const Value IfFalse = Stack.PopValue();
  const Value IfTrue = Stack.PopValue();
  return Stack.PopBoolean() ? IfTrue : IfFalse;
}

std::u16string AsciiUpper(std::u16string Text) {
  for (char16_t& Character : Text) {
    if (Character >= u'a' && Character <= u'z') Character -= u'a' - u'A';
  }
  return Text;
}

Value ChangeCase(ExpressionStack& Stack, bool Upper) {
  std::u16string Text = Stack.PopText();
  auto* Collation = LocateUnicodeCollation();
  if (!Collation) return Failure(Stack, EFI_NOT_FOUND);
  (Upper ? Collation->StrUpr : Collation->StrLwr)(Collation, Text.data());
  return Value::String(std::move(Text));
}

Value Match(ExpressionStack& Stack) {
  const std::u16string Text = Stack.PopText();
  const std::u16string Pattern = Stack.PopText();
  auto* Collation = LocateUnicodeCollation();
  if (!Collation) return Failure(Stack, EFI_NOT_FOUND);
  return Value::Boolean(Collation->MetaiMatch(Collation, Text.c_str(), Pattern.c_str()));
}

Value ToString(ExpressionStack& Stack, uint8_t Style) {
  constexpr std::array Patterns{u"%d", u"%d", u"%x", u"%X"};
  const Value Operand = Stack.PopValue();
  if (Operand.IsString()) return Operand;
  if (Operand.Type == IfrType::Boolean) return Value::String(Operand.IsTrue() ? u"True" : u"False");
  if (!Operand.IsInteger() || Style >= Patterns.size()) return Failure(Stack, EFI_UNSUPPORTED);
  return Value::String(Format(Patterns[Style], static_cast<int64_t>(Operand.Number)));
}

// A text counts only from its "0x" on; a decimal one gives 0.
Value ToUint(ExpressionStack& Stack) {
  constexpr std::u16string_view Prefix = u"0X";
  const Value Operand = Stack.PopValue();
  if (Operand.IsNumeric()) return Value::Integer(Operand.Number);
  Stack.PushValue(Operand);
  const std::u16string Text = AsciiUpper(Stack.PopText());
  const size_t Start = Text.find(Prefix);
  return Value::Integer(Start == NotFound ? 0 : NumberFromBytes(HexStringToBuffer(Text.substr(Start + Prefix.size()))));
}

Value ToBoolean(ExpressionStack& Stack) {
  const Value Operand = Stack.PopValue();
  if (Operand.IsNumeric()) return Value::Boolean(Operand.Number != 0);
  if (!Operand.IsString()) return Operand;
  const auto Text = Operand.GetText(Stack.Strings());
  if (!Text) return Failure(Stack, EFI_INVALID_PARAMETER);
  return Text == u"true" || Text == u"false" ? Value::Boolean(Text == u"true") : Value{};
}

Value Length(ExpressionStack& Stack) {
  const Value Operand = Stack.PopValue();
  const auto Text = Operand.IsString() ? Operand.GetText(Stack.Strings()) : std::nullopt;
  return Text ? Value::Integer(Text->size()) : Failure(Stack, EFI_INVALID_PARAMETER);
}

Value StringById(ExpressionStack& Stack) {
  const EFI_STRING_ID Id = Stack.PopId();
  return FindHiiString(Stack.Strings(), Id) ? Value{IfrType::String, Id} : Value::String(u"");
}

Value Catenate(ExpressionStack& Stack) {
  const std::u16string Right = Stack.PopText();
  std::u16string Text = Stack.PopText() + Right;
  return Text.size() <= MaxTextLength ? Value::String(std::move(Text)) : Failure(Stack, EFI_OUT_OF_RESOURCES);
}

Value FindString(ExpressionStack& Stack, uint8_t Style) {
  enum { CaseSensitive, CaseInsensitive };
  const uint64_t Start = Stack.PopIndex();
  std::u16string Wanted = Stack.PopText();
  std::u16string Text = Stack.PopText();
  if (Style > CaseInsensitive) return Failure(Stack, EFI_UNSUPPORTED);
  if (Style == CaseInsensitive) {
    Wanted = AsciiUpper(Wanted);
    Text = AsciiUpper(Text);
  }
  static_assert(NotFound == AllOnes);
  return Value::Integer(Start < Text.size() ? Text.find(Wanted, Start) : AllOnes);
}

Value Mid(ExpressionStack& Stack) {
  const uint64_t Count = Stack.PopIndex();
  const uint64_t Start = Stack.PopIndex();
  const std::u16string Text = Stack.PopText();
  return Value::String(Start < Text.size() ? Text.substr(Start, Count) : u"");
}

Value Token(ExpressionStack& Stack) {
  uint64_t Index = Stack.PopIndex();
  const std::u16string Delimiter = Stack.PopText();
  const std::u16string Text = Stack.PopText();
  const auto NextDelimiter = [&](size_t From) { return Delimiter.empty() ? NotFound : Text.find(Delimiter, From); };
  size_t Start = 0;
  for (; Index > 0; --Index) {
    const size_t Found = NextDelimiter(Start);
    if (Found == NotFound) return Value::String(u"");
    Start = Found + Delimiter.size();
  }
  return Value::String(Text.substr(Start, NextDelimiter(Start) - Start));
}

Value Span(ExpressionStack& Stack, uint8_t Flags) {
  constexpr uint8_t FirstOutside = 1;
  const uint64_t Start = Stack.PopIndex();
  const std::u16string Ranges = Stack.PopText();
  const std::u16string Text = Stack.PopText();
  if (Start >= Text.size()) return Failure(Stack, EFI_UNSUPPORTED);
  const auto Ends = [&](char16_t Character) {
    bool Inside = false;
    for (size_t I = 0; I + 1 < Ranges.size(); I += 2) Inside |= Character >= Ranges[I] && Character <= Ranges[I + 1];
    return Inside != (Flags == FirstOutside);
  };
  return Value::Integer(std::find_if(Text.begin() + Start, Text.end(), Ends) - Text.begin());
}

}  // namespace

std::optional<Value> ApplyNumberOperator(ConstOpcode Opcode, ExpressionStack& Stack) {
  switch (Opcode->OpCode) {
    case IfrOp::Uint8: return Constant(Opcode, IfrType::Uint8);
    case IfrOp::Uint16: return Constant(Opcode, IfrType::Uint16);
    case IfrOp::Uint32: return Constant(Opcode, IfrType::Uint32);
    case IfrOp::Uint64: return Constant(Opcode, IfrType::Uint64);
    case IfrOp::Equal: return Compare(Stack, std::equal_to{});
    case IfrOp::NotEqual: return Compare(Stack, std::not_equal_to{});
    case IfrOp::GreaterThan: return Compare(Stack, std::greater{});
    case IfrOp::GreaterEqual: return Compare(Stack, std::greater_equal{});
    case IfrOp::LessThan: return Compare(Stack, std::less{});
    case IfrOp::LessEqual: return Compare(Stack, std::less_equal{});
    case IfrOp::BitwiseAnd: return Calculate(Stack, std::bit_and{});
    case IfrOp::BitwiseOr: return Calculate(Stack, std::bit_or{});
    case IfrOp::BitwiseNot: return Value::Integer(~Stack.PopNumber());
    case IfrOp::ShiftLeft: return Calculate(Stack, [](uint64_t L, uint64_t R) { return L << (R & ShiftMask); });
    case IfrOp::ShiftRight: return Calculate(Stack, [](uint64_t L, uint64_t R) { return L >> (R & ShiftMask); });
    case IfrOp::Add: return Calculate(Stack, std::plus{});
    case IfrOp::Subtract: return Calculate(Stack, std::minus{});
    case IfrOp::Multiply: return Calculate(Stack, [](uint64_t L, uint64_t R) { return L * static_cast<uint32_t>(R); });
    case IfrOp::Divide: return Divide(Stack, std::divides{});
    case IfrOp::Modulo: return Divide(Stack, std::modulus{});
    default: return std::nullopt;
  }
}

std::optional<Value> ApplyLogicOperator(ConstOpcode Opcode, ExpressionStack& Stack) {
  switch (Opcode->OpCode) {
    case IfrOp::True: return Value::Boolean(true);
    case IfrOp::False: return Value::Boolean(false);
    case IfrOp::Zero: return Value{IfrType::Uint8, 0};
    case IfrOp::One: return Value{IfrType::Uint8, 1};
    case IfrOp::Ones: return Value::Integer(AllOnes);
    case IfrOp::Undefined: return Value{};
    case IfrOp::Version: return Value{IfrType::Uint16, IfrVersion};
    case IfrOp::And: return Connect(Stack, std::logical_and{});
    case IfrOp::Or: return Connect(Stack, std::logical_or{});
    case IfrOp::Not: return Value::Boolean(!Stack.PopBoolean());
    case IfrOp::Conditional: return Conditional(Stack);
    case IfrOp::Dup: {
      const Value Top = Stack.PopValue();
      Stack.PushValue(Top);
      return Top;
    }
    default: return std::nullopt;
  }
}

std::optional<Value> ApplyStringOperator(ConstOpcode Opcode, ExpressionStack& Stack) {
  switch (Opcode->OpCode) {
    case IfrOp::StringRef1: return Value{IfrType::String, IfrAs<EFI_IFR_OPERAND16>(Opcode).Operand};
    case IfrOp::StringRef2: return StringById(Stack);
    case IfrOp::ToLower: return ChangeCase(Stack, false);
    case IfrOp::ToUpper: return ChangeCase(Stack, true);
    case IfrOp::ToString: return ToString(Stack, OperandOf(Opcode));
    case IfrOp::ToUint: return ToUint(Stack);
    case IfrOp::ToBoolean: return ToBoolean(Stack);
    case IfrOp::Length: return Length(Stack);
    case IfrOp::Match: return Match(Stack);
    case IfrOp::Catenate: return Catenate(Stack);
    case IfrOp::Find: return FindString(Stack, OperandOf(Opcode));
    case IfrOp::Mid: return Mid(Stack);
    case IfrOp::Token: return Token(Stack);
    case IfrOp::Span: return Span(Stack, OperandOf(Opcode));
    default: return std::nullopt;
  }
}
