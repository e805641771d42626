#include "engine/forms/parser/question_scope.h"

#include <algorithm>

#include "engine/questions/values.h"
#include "engine/strings/strings.h"

namespace {

constexpr EFI_GUID MarkedCheckboxGuid = "7FDE1BF0-D936-4E50-AEF6-56A16D461CB6"_guid;

constexpr uint16_t StandardDefaultId = 0;
constexpr uint16_t MfgDefaultId = 0x20;  // The boards' forms use this id, not UEFI's 1.

constexpr unsigned TicksPerInterval = 5;
constexpr unsigned TimedActionPeriod = 1;

uint32_t FlagsOfQuestion(ConstOpcode Question) {
  const uint8_t Flags = IfrAs<EFI_IFR_QUESTION>(Question).Flags;
  uint32_t Result = 0;
  if (Flags & IfrQuestionFlag::ReadOnly) Result |= CONTROL_FLAG_READ_ONLY;
  if (Flags & IfrQuestionFlag::Callback) Result |= CONTROL_FLAG_INTERACTIVE;
  if (Flags & IfrQuestionFlag::ResetRequired) Result |= CONTROL_FLAG_RESET_REQUIRED;
  return Result;
}

// The bytes of a default's expression when that is a lone constant.
std::optional<ByteSpan> ConstantOf(ConstOpcode Default) {
  const ConstOpcode Value = NextOpcode(Default);
  if (!Default->Scope || Value->OpCode != IfrOp::Value || !Value->Scope) return std::nullopt;
  const ConstOpcode Constant = NextOpcode(Value);
  if (Constant->OpCode < IfrOp::Uint8 || Constant->OpCode > IfrOp::Uint64) return std::nullopt;
  if (NextOpcode(Constant)->OpCode != IfrOp::End) return std::nullopt;
  const size_t Width = size_t{1} << (static_cast<int>(Constant->OpCode) - static_cast<int>(IfrOp::Uint8));
  return IfrTail<EFI_IFR_OP_HEADER>(Constant).first(Width);
}

class ScopeScanner {
 public:
  explicit ScopeScanner(CONTROL_RECORD& Control)
      : mControl(Control), mWidth(Control.Is(IfrOp::Ref) ? sizeof(EFI_HII_REF) : GetDeclaredWidth(Control.Question)) {}

  void Scan() {
    if (IsQuestionOpcode(mControl.Question)) ScanQuestion(mControl.Question);
    for (const ConstOpcode Opcode : ScopeOf(mControl.Question)) ScanInner(Opcode);
    mControl.MfgDefault.resize(mControl.DefaultsWidth);
    mControl.StdDefault.resize(mControl.DefaultsWidth);
  }

 private:
  void ScanQuestion(ConstOpcode Question) {
    mControl.Flags |= FlagsOfQuestion(Question);
    switch (Question->OpCode) {
      case IfrOp::CheckBox: {
        const uint8_t Flags = IfrAs<EFI_IFR_CHECKBOX>(Question).Flags;
        if (Flags & IfrCheckBoxFlag::Default) mControl.StdDefault = DecodeIfrValue(IfrType::Boolean, Bytes{1});
        if (Flags & IfrCheckBoxFlag::MfgDefault) mControl.MfgDefault = DecodeIfrValue(IfrType::Boolean, Bytes{1});
        break;
      }
      case IfrOp::Date:
      case IfrOp::Time:
        if (GetClockStorage(Question) == IfrClockStorage::Clock) SetRefreshPeriod(TicksPerInterval);
        break;
      case IfrOp::Action:
        if (GetSuppressIfValue(mControl.Condition, Question) == TimedActionKey) SetRefreshPeriod(TimedActionPeriod);
        break;
      default: break;
    }
  }

  void ScanInner(ConstOpcode Opcode) {
    switch (Opcode->OpCode) {
      case IfrOp::OneOfOption: return ScanOption(Opcode);
      case IfrOp::Default: return ScanDefault(Opcode);
      case IfrOp::Refresh: return SetRefreshPeriod(IfrAs<EFI_IFR_OPERAND8>(Opcode).Operand * TicksPerInterval);
      case IfrOp::RefreshId: mControl.Flags |= CONTROL_FLAG_REFRESH_GROUP; return;
      case IfrOp::Locked: mControl.Flags |= CONTROL_FLAG_READ_ONLY; return;
      case IfrOp::VarStoreDevice: mControl.DevicePathId = IfrAs<EFI_IFR_OPERAND16>(Opcode).Operand; return;
      default: return;
    }
  }

  void ScanOption(ConstOpcode Opcode) {
    const auto& Option = IfrAs<EFI_IFR_ONE_OF_OPTION>(Opcode);
    const ByteSpan Value = IfrTail<EFI_IFR_ONE_OF_OPTION>(Opcode);
    // One element is no default for a whole list.
    if (mControl.Is(IfrOp::OrderedList) && Option.Type != IfrType::Buffer) return;
    if (Option.Flags & IfrOptionFlag::Default) mControl.StdDefault = DecodeIfrValue(Option.Type, Value);
    if (Option.Flags & IfrOptionFlag::MfgDefault) mControl.MfgDefault = DecodeIfrValue(Option.Type, Value);
  }

  void ScanDefault(ConstOpcode Opcode) {
    const auto& Default = IfrAs<EFI_IFR_DEFAULT>(Opcode);
    std::optional<ByteSpan> Stored = IfrTail<EFI_IFR_DEFAULT>(Opcode);
    if (Default.Type == IfrType::Other) Stored = ConstantOf(Opcode);
    if (Opcode->Scope && Default.Type > IfrType::Buffer) Stored.reset();
    if (!Stored) {
      mControl.Flags |= CONTROL_FLAG_DEFAULT_EXPRESSION;
      mControl.Defaults.push_back({Default.DefaultId, {}});
      return;
    }
    const Bytes Value = DecodeIfrValue(Default.Type, *Stored);
    if (Default.DefaultId == StandardDefaultId) mControl.StdDefault = Value;
    if (Default.DefaultId == MfgDefaultId) mControl.MfgDefault = Value;
    mControl.Defaults.push_back({Default.DefaultId, Value});
  }

  // A default as the bytes to store, which are always as many as the question has.
  Bytes DecodeIfrValue(IfrType Type, ByteSpan Stored) {
    mControl.DefaultsWidth = mWidth;
    if (Type == IfrType::String && (mControl.Is(IfrOp::String) || mControl.Is(IfrOp::Password))) {
      return TextToBytes(GetHiiString(mControl.HiiHandle, static_cast<EFI_STRING_ID>(NumberFromBytes(Stored))), mWidth);
    }
    if (const size_t Width = GetIfrTypeWidth(Type)) Stored = Stored.first(std::min(Width, Stored.size()));
    Bytes Value{Stored.begin(), Stored.end()};
    Value.resize(mWidth);
    return Value;
  }

  void SetRefreshPeriod(unsigned Ticks) {
    mControl.Flags &= ~CONTROL_FLAG_REFRESH_MASK;
    mControl.Flags |= std::min<unsigned>(Ticks, UINT8_MAX) << CONTROL_RECORD::RefreshShift;
  }

  CONTROL_RECORD& mControl;
  const size_t mWidth;
};

}  // namespace

void ScanQuestionScope(CONTROL_RECORD& Control) { ScopeScanner{Control}.Scan(); }

size_t GetDeclaredWidth(ConstOpcode Question) {
  if (Question->OpCode != IfrOp::OrderedList) return GetQuestionWidth(Question);
  for (const ConstOpcode Opcode : ScopeOf(Question)) {
    if (Opcode->OpCode != IfrOp::OneOfOption) continue;
    const IfrType Type = IfrAs<EFI_IFR_ONE_OF_OPTION>(Opcode).Type;
    if (Type <= IfrType::Uint64) return GetIfrTypeWidth(Type) * GetMaxContainers(Question);
  }
  return GetMaxContainers(Question);
}

CONTROL_TYPE GetCheckboxType(ConstOpcode CheckBox) {
  for (const ConstOpcode Opcode : ScopeOf(CheckBox)) {
    if (Opcode->OpCode == IfrOp::Guid && MarkedCheckboxGuid == IfrAs<EFI_IFR_GUID>(Opcode).Guid) {
      return CONTROL_TYPE_MARKED_CHECKBOX;
    }
  }
  return CONTROL_TYPE_CHECKBOX;
}
