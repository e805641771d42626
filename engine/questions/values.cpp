#include "engine/questions/values.h"

#include <algorithm>
#include <functional>

#include "engine/forms/opcodes.h"
#include "engine/questions/callbacks.h"
#include "engine/questions/conditions.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "engine/variables/config_routing.h"
#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/services.h"
#include "resources/string_ids.h"

namespace {

// An option of buffer type is an ordered list's default, not something to choose. Stops when Visit returns false.
void VisitOptionOpcodes(const CONTROL_RECORD& Control, const std::function<bool(ConstOpcode)>& Visit) {
  if (!Control.Question) return;
  ConstOpcode SuppressIf = nullptr;  // The outermost open one.
  ConstOpcode SuppressIfEnd = nullptr;
  for (const ConstOpcode Opcode : ScopeOf(Control.Question)) {
    if (SuppressIf && Opcode == SuppressIfEnd) SuppressIf = nullptr;
    if (Opcode->OpCode == IfrOp::SuppressIf && !SuppressIf) {
      SuppressIf = Opcode;
      SuppressIfEnd = SkipScope(Opcode);
    }
    if (Opcode->OpCode != IfrOp::OneOfOption || IfrAs<EFI_IFR_ONE_OF_OPTION>(Opcode).Type == IfrType::Buffer) continue;
    if (GetOptionConditionStatus(Control, SuppressIf, Opcode) != CONTROL_STATUS_SUPPRESSED && !Visit(Opcode)) return;
  }
}

IfrType IntegerTypeOf(ConstOpcode Option) {
  const IfrType Type = IfrAs<EFI_IFR_ONE_OF_OPTION>(Option).Type;
  return Type <= IfrType::Uint64 ? Type : IfrType::Uint8;
}

uint64_t ValueOf(ConstOpcode Option) {
  return ByteReader{IfrTail<EFI_IFR_ONE_OF_OPTION>(Option)}.Uint(GetIfrTypeWidth(IntegerTypeOf(Option)));
}

EFI_STATUS ReadValue(const CONTROL_RECORD& Control, Bytes& Value) {
  const size_t Width = GetControlDataWidth(Control);
  if (Control.LocalValue) Value = *Control.LocalValue;
  Value.resize(Width);
  if (Control.LocalValue) return EFI_SUCCESS;
  return GetQuestionValue(Control.VariableIndex, GetQuestionOffset(Control), Width, Value.data());
}

uint8_t FirstValid(uint8_t Limit, uint8_t Wanted, uint8_t Current, uint8_t Fallback) {
  return Wanted <= Limit ? Wanted : Current <= Limit ? Current : Fallback;
}

// The control's bytes as its store has them now; nothing when the store is unreadable or too short.
std::optional<Bytes> ReadStoredValue(const CONTROL_RECORD& Control, size_t Width) {
  const size_t Index = Control.VariableIndex;
  if (Index >= gVariableList.size()) return std::nullopt;
  const VARIABLE_RECORD& Record = gVariableList[Index];
  const size_t Offset = GetQuestionOffset(Control);
  Bytes Data;
  if (IsDirectVariable(Index, Record)) {
    Data = ReadVariableFromStore(Index);
    if (Data.size() < Offset + Width) return std::nullopt;
    return Bytes(Data.begin() + Offset, Data.begin() + Offset + Width);
  }
  if (Record.Size < Offset + Width || EFI_ERROR(ExtractVariableConfig(Record, Offset, Width, Data)))
    return std::nullopt;
  return Data;
}

}  // namespace

size_t GetControlDataWidth(const CONTROL_RECORD& Control) {
  if (!Control.Is(IfrOp::OrderedList)) return GetQuestionWidth(Control.Question);
  return GetIfrTypeWidth(GetOptionValueType(Control)) * GetMaxContainers(Control.Question);
}

Bytes GetControlValue(const CONTROL_RECORD& Control) {
  Bytes Value;
  ReadValue(Control, Value);
  return Value;
}

EFI_STATUS SetControlValue(const CONTROL_RECORD& Control, ByteSpan Value) {
  Bytes Sized{Value.begin(), Value.end()};
  Sized.resize(GetControlDataWidth(Control));
  if (!Control.LocalValue) {
    return SetQuestionValue(Control.VariableIndex, GetQuestionOffset(Control), Sized.size(), Sized.data());
  }
  *Control.LocalValue = std::move(Sized);
  return EFI_SUCCESS;
}

uint64_t GetControlNumber(const CONTROL_RECORD& Control) { return NumberFromBytes(GetControlValue(Control)); }

EFI_STATUS SetControlNumber(const CONTROL_RECORD& Control, uint64_t Value) {
  return SetControlValue(Control, AsBytes(Value));
}

std::u16string GetControlText(const CONTROL_RECORD& Control) { return TextFromBytes(GetControlValue(Control)); }

EFI_STATUS SetControlText(const CONTROL_RECORD& Control, std::u16string_view Text) {
  return SetControlValue(Control, ElementBytes(Text));
}

std::u16string TextFromBytes(ByteSpan Value) { return ByteReader{Value}.Utf16Field(Value.size() / sizeof(char16_t)); }

Bytes TextToBytes(std::u16string_view Text, size_t Width) {
  Bytes Value(Width);
  const ByteSpan Characters = ElementBytes(Text);
  std::copy_n(Characters.begin(), std::min(Characters.size(), Width), Value.begin());
  return Value;
}

EFI_HII_HANDLE GetOptionsHiiHandle(const CONTROL_RECORD& Control) {
  if (Control.Is(IfrOp::CheckBox)) return gEngineHiiHandle;
  return Control.OptionsHiiHandle ? Control.OptionsHiiHandle : Control.HiiHandle;
}

void VisitOptions(const CONTROL_RECORD& Control, const std::function<bool(const OPTION_ENTRY&)>& Visit) {
  if (Control.Is(IfrOp::CheckBox)) {
    for (const OPTION_ENTRY& Option : {OPTION_ENTRY{Str::Disabled, 0}, OPTION_ENTRY{Str::Enabled, 1}}) {
      if (!Visit(Option)) return;
    }
    return;
  }
  VisitOptionOpcodes(Control, [&](ConstOpcode Option) {
    return Visit({IfrAs<EFI_IFR_ONE_OF_OPTION>(Option).Option, ValueOf(Option)});
  });
}

OPTION_VECTOR GetOptionList(const CONTROL_RECORD& Control) {
  OPTION_VECTOR List;
  List.HiiHandle = GetOptionsHiiHandle(Control);
  VisitOptions(Control, [&](const OPTION_ENTRY& Option) {
    List.Options.push_back(Option);
    return true;
  });
  List.Interactive = Control.IsInteractive();
  List.QuestionId = List.Interactive ? Control.QuestionId : 0;
  return List;
}

IfrType GetOptionValueType(const CONTROL_RECORD& Control) {
  IfrType Type = IfrType::Uint8;
  VisitOptionOpcodes(Control, [&](ConstOpcode First) {
    Type = IntegerTypeOf(First);
    return false;
  });
  return Type;
}

EFI_STATUS GetDateTimeValue(const CONTROL_RECORD& Control, EFI_TIME& Time) {
  BOOLEAN Enabled, Pending;
  switch (GetClockStorage(Control.Question)) {
    case IfrClockStorage::Clock: return gRT->GetTime(&Time, nullptr);
    case IfrClockStorage::WakeupTimer: return gRT->GetWakeupTime(&Enabled, &Pending, &Time);
    case IfrClockStorage::Unsupported: return EFI_UNSUPPORTED;
    case IfrClockStorage::Variable: break;
  }
  Bytes Value;
  const EFI_STATUS Status = ReadValue(Control, Value);
  ByteReader In{Value};
  if (Control.Is(IfrOp::Date)) {
    Time.Year = In.U16();
    Time.Month = In.U8();
    Time.Day = In.U8();
  } else {
    Time.Hour = In.U8();
    Time.Minute = In.U8();
    Time.Second = In.U8();
  }
  return Status;
}

EFI_STATUS SetDateTimeValue(const CONTROL_RECORD& Control, const EFI_TIME& Time) {
  switch (GetClockStorage(Control.Question)) {
    case IfrClockStorage::Clock: return gRT->SetTime(&Time);
    case IfrClockStorage::WakeupTimer: return gRT->SetWakeupTime(true, &Time);
    case IfrClockStorage::Unsupported: return EFI_UNSUPPORTED;
    case IfrClockStorage::Variable: break;
  }
  EFI_TIME Now{};
  GetDateTimeValue(Control, Now);
  if (Control.Is(IfrOp::Date)) {
    const EFI_HII_DATE Date{Time.Year, FirstValid(12, Time.Month, Now.Month, 1), FirstValid(31, Time.Day, Now.Day, 1)};
    return SetControlValue(Control, AsBytes(Date));
  }
  const EFI_HII_TIME Clock{FirstValid(23, Time.Hour, Now.Hour, 0), FirstValid(59, Time.Minute, Now.Minute, 0),
                           FirstValid(59, Time.Second, Now.Second, 0)};
  return SetControlValue(Control, AsBytes(Clock));
}

EFI_STATUS RefreshControlValue(const CONTROL_RECORD& Control) {
  const size_t Width = GetControlDataWidth(Control);
  const bool IsClock = (Control.Is(IfrOp::Date) || Control.Is(IfrOp::Time)) &&
                       GetClockStorage(Control.Question) != IfrClockStorage::Variable;
  if (Width == 0 || IsClock || HasEditedForm(Control.VariableIndex)) return EFI_SUCCESS;

  // A question without a store has only its driver to ask.
  const auto Stored = Control.LocalValue ? GetControlValue(Control) : ReadStoredValue(Control, Width);
  if (!Stored) return EFI_SUCCESS;
  if (*Stored != GetControlValue(Control)) {
    return AccessCacheEntry(CacheWrite, gVariableCache, Control.VariableIndex, GetQuestionOffset(Control), *Stored);
  }
  if (Control.IsInteractive()) {
    SaveControlValue(nullptr);
    CallQuestionCallback(Control, EFI_BROWSER_ACTION_RETRIEVE);
  }
  return EFI_SUCCESS;
}

bool IsPasswordEncoded(const CONTROL_RECORD& Control) {
  return Control.VariableIndex == VarIndex::Passwords || Control.VariableIndex == VarIndex::DriveSecurity;
}

EFI_STATUS RouteActionConfig(const CONTROL_RECORD& Control) {
  if (!Control.Question) return EFI_UNSUPPORTED;
  if (!Control.Is(IfrOp::Action) || !IfrHolds<EFI_IFR_ACTION>(Control.Question)) return EFI_SUCCESS;
  const auto Configuration = GetHiiString(Control.HiiHandle, IfrAs<EFI_IFR_ACTION>(Control.Question).QuestionConfig);
  return Configuration.empty() ? EFI_SUCCESS : RouteConfigString(Configuration);
}
