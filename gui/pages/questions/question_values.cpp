#include "gui/pages/questions/question_values.h"

#include <algorithm>
#include <bit>

#include "engine/forms/opcodes.h"
#include "engine/questions/conditions.h"
#include "engine/questions/values.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "engine/variables/variable_list.h"

namespace {

DisplayBase GetDisplayBase(const CONTROL_RECORD& Control) {
  switch (GetNumericDisplay(Control.Question)) {
    case IfrNumericFlag::DisplaySigned: return DisplayBase::SignedDecimal;
    case IfrNumericFlag::DisplayHex: return DisplayBase::Hexadecimal;
    default: return DisplayBase::UnsignedDecimal;
  }
}

VALUE_TYPE GetNumberType(const CONTROL_RECORD& Control) {
  const VALUE_TYPE Narrowest = GetDisplayBase(Control) == DisplayBase::SignedDecimal ? VALUE_I8 : VALUE_U8;
  return static_cast<VALUE_TYPE>(Narrowest + std::countr_zero(GetQuestionWidth(Control.Question)));
}

std::optional<uint64_t> ReadDefault(const CONTROL_RECORD& Control) {
  uint64_t Value = 0;
  if (Control.DefaultsWidth == 0 || EFI_ERROR(GetQuestionValue(Control.VariableIndex, GetQuestionOffset(Control),
                                                               GetQuestionWidth(Control.Question), &Value, true))) {
    return std::nullopt;
  }
  return Value;
}

// The position of the first option that holds Value, in the bytes that the question stores.
std::optional<size_t> FindOptionIndex(const CONTROL_RECORD& Control, uint64_t Value) {
  const size_t Width = GetQuestionWidth(Control.Question);
  const uint64_t Stored = Width >= sizeof(uint64_t) ? ~uint64_t{0} : (uint64_t{1} << (8 * Width)) - 1;
  std::optional<size_t> Found;
  size_t Index = 0;
  VisitOptions(Control, [&](const OPTION_ENTRY& Option) {
    if ((Option.Value & Stored) == (Value & Stored)) Found = Index;
    ++Index;
    return !Found;
  });
  return Found;
}

ControlValue GetOptionIndex(const SHOWN_CONTROL& Control) {
  // Nor does one whose value its conditions refuse.
  const CONTROL_STATUS Status = GetControlStatus(Control);
  if (Status != CONTROL_STATUS_ACTIVE && Status != CONTROL_STATUS_GRAYED_OUT) return {};
  if (Control.DeletesOption()) return 0;

  // Every slot of a long order looks for its value among all of its options: it stops at the one that it finds.
  if (const auto Chosen = FindOptionIndex(Control, GetControlNumber(Control))) return *Chosen;
  if (Control.VariableIndex == VarIndex::BootOrder || Control.VariableIndex == VarIndex::DriverOrder) return 0;
  const std::vector<OPTION_ENTRY> Options = GetOptionList(Control).Options;
  if (Options.empty()) return 0;

  std::optional<size_t> Chosen;
  if (const auto Default = ReadDefault(Control)) Chosen = FindOptionIndex(Control, *Default);
  if (!Chosen) Chosen = std::ranges::min_element(Options, {}, &OPTION_ENTRY::Value) - Options.begin();
  SetControlNumber(Control, Options[*Chosen].Value);
  return *Chosen;
}

ControlValue GetDateOrTime(const CONTROL_RECORD& Control) {
  EFI_TIME Time{};
  return EFI_ERROR(GetDateTimeValue(Control, Time)) ? ControlValue{} : Time;
}

// Every slot of an order offers the same options, under names that were made for them and never change their text:
// a changed name comes in a package made anew.
// The slots share one list of those texts, which a thousand boot options would otherwise look up a million times.
OPTION_LIST ListOptionTexts(const CONTROL_RECORD& Control) {
  static struct {
    EFI_HII_HANDLE HiiHandle = nullptr;
    uint32_t ListsMade = 0;  // A package made later may have the same handle.
    std::vector<EFI_STRING_ID> Tokens;
    OptionTexts Texts;
  } Shared;
  const bool IsSlot = IsOrderVariable(Control.VariableIndex);
  if (IsSlot && GetOptionsHiiHandle(Control) == Shared.HiiHandle && Shared.ListsMade == TextPackageListsMade()) {
    size_t Matched = 0;
    bool Same = true;
    VisitOptions(Control, [&](const OPTION_ENTRY& Option) {
      Same = Matched < Shared.Tokens.size() && Shared.Tokens[Matched] == Option.Token;
      Matched += Same;
      return Same;
    });
    if (Same && Matched == Shared.Tokens.size()) return {Shared.Texts};
  }

  const OPTION_VECTOR Vector = GetOptionList(Control);
  std::vector<std::u16string> Texts;
  for (const OPTION_ENTRY& Option : Vector.Options) Texts.push_back(GetHiiString(Vector.HiiHandle, Option.Token));
  OPTION_LIST List{std::move(Texts)};
  if (IsSlot) {
    Shared = {Vector.HiiHandle, TextPackageListsMade(), {}, List.Options};
    for (const OPTION_ENTRY& Option : Vector.Options) Shared.Tokens.push_back(Option.Token);
  }
  return List;
}

}  // namespace

VALUE_TYPE GetQuestionValueType(const SHOWN_CONTROL& Control) {
  if (Control.IsCheckBox()) return VALUE_CHECKBOX;
  switch (Control.Type) {
    case CONTROL_TYPE_TEXT:
    case CONTROL_TYPE_STRING: return VALUE_TEXT;
    case CONTROL_TYPE_DATE: return VALUE_DATE;
    case CONTROL_TYPE_TIME: return VALUE_TIME;
    case CONTROL_TYPE_ONE_OF: return VALUE_OPTION;
    case CONTROL_TYPE_NUMERIC: return GetNumberType(Control);
    default: return VALUE_NONE;
  }
}

ControlValue GetShownValue(const SHOWN_CONTROL& Control) {
  if (Control.IsDateOrTime()) return GetDateOrTime(Control);
  switch (Control.Type) {
    case CONTROL_TYPE_TEXT: return GetHiiString(Control.HiiHandle, GetTextTwoToken(Control.Question));
    case CONTROL_TYPE_STRING: return GetControlText(Control);
    case CONTROL_TYPE_ONE_OF: return GetOptionIndex(Control);
    default: return GetControlNumber(Control);
  }
}

ControlFormat GetQuestionFormat(const SHOWN_CONTROL& Control) {
  const uint64_t Minimum = GetMinimum(Control.Question);
  const uint64_t Maximum = GetMaximum(Control.Question);
  switch (Control.Type) {
    case CONTROL_TYPE_ONE_OF: return ListOptionTexts(Control);
    case CONTROL_TYPE_NUMERIC:
      return NUMERIC_RANGE{Minimum, Maximum, GetStep(Control.Question), GetDisplayBase(Control)};
    case CONTROL_TYPE_STRING:
    case CONTROL_TYPE_PASSWORD: return LENGTH_RANGE{static_cast<uint16_t>(Minimum), static_cast<uint16_t>(Maximum)};
    default: return {};
  }
}

ITEM_STATE GetQuestionState(const CONTROL_RECORD& Control) {
  switch (GetControlStatus(Control)) {
    case CONTROL_STATUS_SUPPRESSED: return ITEM_STATE_HIDDEN;
    case CONTROL_STATUS_GRAYED_OUT: return ITEM_STATE_GRAYED;
    case CONTROL_STATUS_ACTIVE: return Control.Flags & CONTROL_FLAG_READ_ONLY ? ITEM_STATE_GRAYED : ITEM_STATE_NORMAL;
    default: return ITEM_STATE_NORMAL;  // A refused value leaves the row usable, so that it can be mended.
  }
}
