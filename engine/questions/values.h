// The value of one control: its width, reading and editing it, its options, dates and times, and refreshing it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/forms/tables.h"

// Bytes of storage, for an ordered list too.
size_t GetControlDataWidth(const CONTROL_RECORD& Control);

// Prefer these to GetQuestionValue and SetQuestionValue: they also serve a question without a store, whose value
// lives in its control. A read gives GetControlDataWidth bytes, zeros when the store cannot be read; a write is cut or
// zero-padded to that width.
Bytes GetControlValue(const CONTROL_RECORD& Control);
EFI_STATUS SetControlValue(const CONTROL_RECORD& Control, ByteSpan Value);
uint64_t GetControlNumber(const CONTROL_RECORD& Control);
EFI_STATUS SetControlNumber(const CONTROL_RECORD& Control, uint64_t Value);
// A text that fills its question has no terminator in the store.
std::u16string GetControlText(const CONTROL_RECORD& Control);
EFI_STATUS SetControlText(const CONTROL_RECORD& Control, std::u16string_view Text);

std::u16string TextFromBytes(ByteSpan Value);
Bytes TextToBytes(std::u16string_view Text, size_t Width);

struct OPTION_ENTRY {
  EFI_STRING_ID Token;
  uint64_t Value;
};

struct OPTION_VECTOR {
  EFI_HII_HANDLE HiiHandle = nullptr;  // Of the tokens.
  std::vector<OPTION_ENTRY> Options;
  bool Interactive = false;
  uint16_t QuestionId = 0;  // Only of an interactive question.
};

// The options that are not suppressed; for a check box the engine's "Disabled" and "Enabled".
OPTION_VECTOR GetOptionList(const CONTROL_RECORD& Control);
// The package of the options' texts.
EFI_HII_HANDLE GetOptionsHiiHandle(const CONTROL_RECORD& Control);
// The same options in their order, until Visit returns false. Nothing is copied: each slot of a long order has as
// many options as the order has slots.
void VisitOptions(const CONTROL_RECORD& Control, const std::function<bool(const OPTION_ENTRY&)>& Visit);
// Of the first such option: one of the four integer types. GetIfrTypeWidth gives its width.
IfrType GetOptionValueType(const CONTROL_RECORD& Control);

// From and to the question's own storage: a variable, the clock or the wake-up timer. A field that is out of range
// never reaches a variable.
EFI_STATUS GetDateTimeValue(const CONTROL_RECORD& Control, EFI_TIME& Time);
EFI_STATUS SetDateTimeValue(const CONTROL_RECORD& Control, const EFI_TIME& Time);

// Takes the store's value into the cache, which is no edit; when they agree, asks an interactive question's driver.
EFI_STATUS RefreshControlValue(const CONTROL_RECORD& Control);

// Whether the text goes through HOOK_ENCODE_PASSWORD before it is stored.
bool IsPasswordEncoded(const CONTROL_RECORD& Control);

// Sends an action's configuration string, if it has one, through config routing.
EFI_STATUS RouteActionConfig(const CONTROL_RECORD& Control);
