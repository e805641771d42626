#include "engine/forms/opcodes.h"

#include <algorithm>

#include "platform/uefi/formats/bytes.h"

namespace {

constexpr EFI_IFR_OP_HEADER EndOpcode{IfrOp::End, sizeof(EFI_IFR_OP_HEADER), false};

bool IsOneOf(ConstOpcode Opcode, std::initializer_list<IfrOp> OpCodes) {
  return Opcode && std::ranges::find(OpCodes, Opcode->OpCode) != OpCodes.end();
}

bool HasPrompt(ConstOpcode Opcode) { return IsQuestionOpcode(Opcode) || IsOneOf(Opcode, {IfrOp::ResetButton}); }

int DepthChange(ConstOpcode Opcode) { return Opcode->OpCode == IfrOp::End ? -1 : Opcode->Scope; }

enum class Limit { Minimum, Maximum, Step };

uint64_t GetLimit(ConstOpcode Opcode, Limit Which) {
  const auto Length = [&](const auto& Question) -> uint64_t {
    return Which == Limit::Minimum ? Question.MinSize : Which == Limit::Maximum ? Question.MaxSize : 0;
  };
  if (IsOneOf(Opcode, {IfrOp::Password})) return Length(IfrAs<EFI_IFR_PASSWORD>(Opcode));
  if (IsOneOf(Opcode, {IfrOp::String})) return Length(IfrAs<EFI_IFR_STRING>(Opcode));
  if (!IsOneOf(Opcode, {IfrOp::Numeric})) return 0;
  const size_t Width = GetQuestionWidth(Opcode);
  return NumberFromBytes(IfrTail<EFI_IFR_NUMERIC>(Opcode).subspan(static_cast<size_t>(Which) * Width, Width));
}

ByteSpan BytesBetween(ConstOpcode First, ConstOpcode End) {
  return {reinterpret_cast<const uint8_t*>(First), reinterpret_cast<const uint8_t*>(End)};
}

}  // namespace

EFI_IFR_OP_HEADER* SkipScope(ConstOpcode Opcode) {
  EFI_IFR_OP_HEADER* Next = NextOpcode(Opcode);
  for (int Depth = Opcode->Scope; Depth > 0; Next = NextOpcode(Next)) Depth += DepthChange(Next);
  return Next;
}

EFI_IFR_OP_HEADER* FindInScope(ConstOpcode Opcode, IfrOp Wanted) {
  if (!Opcode) return nullptr;
  for (EFI_IFR_OP_HEADER* Inner : ScopeOf(Opcode)) {
    if (Inner->OpCode == Wanted) return Inner;
  }
  return nullptr;
}

bool IsQuestionOpcode(ConstOpcode Opcode) {
  using enum IfrOp;
  return IsOneOf(Opcode, {OneOf, CheckBox, Numeric, Password, Action, Ref, Date, Time, String, OrderedList});
}

bool IsConditionOpcode(ConstOpcode Opcode) {
  using enum IfrOp;
  return IsOneOf(Opcode, {SuppressIf, GrayOutIf, DisableIf, InconsistentIf, NoSubmitIf});
}

EFI_STRING_ID GetPromptToken(ConstOpcode Opcode) {
  return HasPrompt(Opcode) ? IfrAs<EFI_IFR_STATEMENT>(Opcode).Prompt : 0;
}

EFI_STRING_ID GetHelpToken(ConstOpcode Opcode) {
  return HasPrompt(Opcode) || IsOneOf(Opcode, {IfrOp::Text}) ? IfrAs<EFI_IFR_STATEMENT>(Opcode).Help : 0;
}

EFI_STRING_ID GetTitleToken(ConstOpcode Opcode) {
  if (IsOneOf(Opcode, {IfrOp::Form})) return IfrAs<EFI_IFR_FORM>(Opcode).Title;
  if (IsOneOf(Opcode, {IfrOp::Subtitle})) return IfrAs<EFI_IFR_STATEMENT>(Opcode).Prompt;
  return IsOneOf(Opcode, {IfrOp::FormSet}) ? IfrAs<EFI_IFR_FORM_SET>(Opcode).Title : 0;
}

EFI_STRING_ID GetTextTwoToken(ConstOpcode Opcode) {
  return IsOneOf(Opcode, {IfrOp::Text}) ? IfrAs<EFI_IFR_TEXT>(Opcode).TextTwo : 0;
}

uint64_t GetMinimum(ConstOpcode Opcode) { return GetLimit(Opcode, Limit::Minimum); }
uint64_t GetMaximum(ConstOpcode Opcode) { return GetLimit(Opcode, Limit::Maximum); }
uint64_t GetStep(ConstOpcode Opcode) { return GetLimit(Opcode, Limit::Step); }

uint8_t GetNumericDisplay(ConstOpcode Opcode) {
  if (!IsOneOf(Opcode, {IfrOp::Numeric})) return IfrNumericFlag::DisplayHex;
  const uint8_t Display = IfrAs<EFI_IFR_NUMERIC>(Opcode).Flags & IfrNumericFlag::DisplayMask;
  return Display == IfrNumericFlag::DisplayMask ? IfrNumericFlag::DisplayUnsigned : Display;
}

uint8_t GetMaxContainers(ConstOpcode Opcode) {
  return IsOneOf(Opcode, {IfrOp::OrderedList}) ? IfrAs<EFI_IFR_ORDERED_LIST>(Opcode).MaxContainers : 0;
}

IfrClockStorage GetClockStorage(ConstOpcode Opcode) {
  if (!IsOneOf(Opcode, {IfrOp::Date, IfrOp::Time})) return IfrClockStorage::Clock;
  return static_cast<IfrClockStorage>(IfrAs<EFI_IFR_DATE>(Opcode).Flags & IfrClockStorageMask);
}

uint16_t GetQuestionWidth(ConstOpcode Opcode) {
  if (!Opcode) return 0;
  switch (Opcode->OpCode) {
    case IfrOp::OneOf:
    case IfrOp::Numeric: return 1 << (IfrAs<EFI_IFR_NUMERIC>(Opcode).Flags & IfrNumericFlag::SizeMask);
    case IfrOp::CheckBox: return sizeof(BOOLEAN);
    case IfrOp::Password:
    case IfrOp::String: return GetMaximum(Opcode) * sizeof(char16_t);
    case IfrOp::Date: return sizeof(EFI_HII_DATE);
    case IfrOp::Time: return sizeof(EFI_HII_TIME);
    default: return 0;
  }
}

uint16_t GetQuestionOffset(const CONTROL_RECORD& Control) {
  const size_t Index = Control.VariableIndex;
  if (!IsQuestionOpcode(Control.Question) || (Index < gVariableList.size() && gVariableList[Index].IsNameValue())) {
    return 0;
  }
  return IfrAs<EFI_IFR_QUESTION>(Control.Question).VarOffset;
}

uint16_t GetSuppressIfValue(ConstOpcode SuppressIf, ConstOpcode Later) {
  if (!IsOneOf(SuppressIf, {IfrOp::SuppressIf})) return NoSuppressIfValue;
  ConstOpcode Last = SuppressIf;
  int Depth = 0;
  for (const ConstOpcode Opcode : OpcodeRange{SuppressIf, Later}) {
    if (Opcode->OpCode == IfrOp::SuppressIf) Last = Opcode;
    if ((Depth += DepthChange(Opcode)) == 0) return NoSuppressIfValue;
  }
  const ConstOpcode Comparison = FindInScope(Last, IfrOp::EqIdVal);
  return Comparison ? IfrAs<EFI_IFR_EQ_ID_VAL>(Comparison).Value : NoSuppressIfValue;
}

void DetachControlOpcodes(CONTROL_RECORD& Control, std::optional<ByteSpan> NewScope) {
  const ConstOpcode Question = Control.Question;
  if (!Question) return;
  const ConstOpcode First = Control.Condition ? std::min<ConstOpcode>(Control.Condition, Question) : Question;

  ByteWriter Out;
  Out.Append(BytesBetween(First, NewScope ? NextOpcode(Question) : SkipScope(Question)));
  if (NewScope) Out.Append(*NewScope).Write(EndOpcode);
  // With the enclosing scopes closed, the copy can be walked like any package.
  int OpenScopes = 0;
  for (const ConstOpcode Opcode : OpcodeRange{First, Question})
    OpenScopes = std::max(OpenScopes + DepthChange(Opcode), 0);
  while (OpenScopes-- > 0) Out.Write(EndOpcode);

  const auto Copy = std::make_shared<Bytes>(Out.Take());
  const auto Relocate = [&](ConstOpcode Opcode) {
    return reinterpret_cast<EFI_IFR_OP_HEADER*>(Copy->data() + BytesBetween(First, Opcode).size());
  };
  if (Control.Condition) Control.Condition = Relocate(Control.Condition);
  Control.Question = Relocate(Question);
  if (NewScope) Control.Question->Scope = true;
  Control.Opcodes = Copy;
}

size_t GetIfrTypeWidth(IfrType Type) {
  switch (Type) {
    case IfrType::Uint8:
    case IfrType::Boolean: return sizeof(uint8_t);
    case IfrType::Uint16:
    case IfrType::String: return sizeof(uint16_t);
    case IfrType::Uint32: return sizeof(uint32_t);
    case IfrType::Uint64: return sizeof(uint64_t);
    case IfrType::Time: return sizeof(EFI_HII_TIME);
    case IfrType::Date: return sizeof(EFI_HII_DATE);
    default: return 0;
  }
}

uint64_t NumberFromBytes(ByteSpan Value) { return ByteReader{Value}.Uint(std::min(Value.size(), sizeof(uint64_t))); }

Bytes NumberToBytes(uint64_t Number, size_t Width) {
  Bytes Value = ByteWriter().U64(Number).Take();
  Value.resize(Width);
  return Value;
}
