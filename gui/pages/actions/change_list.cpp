#include "gui/pages/actions/change_list.h"

#include <algorithm>

#include "boot/setup/control_lists.h"
#include "engine/forms/opcodes.h"
#include "engine/questions/conditions.h"
#include "engine/questions/values.h"
#include "engine/services/special_questions.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "gui/pages/model/cached_store.h"
#include "gui/pages/questions/value_text.h"
#include "platform/protocols/setup_forms.h"
#include "platform/uefi/text/print.h"
#include "resources/string_ids.h"

namespace {

constexpr NvramVariable ChangeLog{u"BiosEventLog", SetupToolsGuid};

constexpr EFI_GUID LoggedFormSets[] = {MainFormSetGuid, "B04535E3-3004-4946-9EB7-149428983053"_guid};
// The one entry page of another driver that is listed.
constexpr uint16_t LoggedEntryForm = 0x7000;
constexpr uint16_t CHANGE_LOG_EXCLUDED_FORMS[] = {
    SetupForm::Information, SetupForm::Hidden, 10022, 10023, 10024, 10025, 10039, 10074, 10252, 10268};

bool IsPageLogged(const PAGE_RECORD& Page) {
  return Page.HiiHandle && Page.FormId != 0 && (!(Page.Flags & PAGE_FLAG_DYNAMIC) || Page.FormId == LoggedEntryForm) &&
         std::ranges::count(LoggedFormSets, GetPageFormSetGuid(Page)) &&
         !std::ranges::count(CHANGE_LOG_EXCLUDED_FORMS, Page.FormId);
}

bool IsSetting(const CONTROL_RECORD& Control) {
  constexpr CONTROL_TYPE Types[] = {CONTROL_TYPE_ONE_OF,  CONTROL_TYPE_CHECKBOX, CONTROL_TYPE_MARKED_CHECKBOX,
                                    CONTROL_TYPE_NUMERIC, CONTROL_TYPE_STRING,   CONTROL_TYPE_PASSWORD};
  return std::ranges::count(Types, Control.Type) && Control.VariableIndex < gSetupEntryCache.size();
}

// The rows of an order are copies of one template, one for each slot; they are settings all the same.
bool IsEngineRow(const CONTROL_RECORD& Control) {
  return GetSpecialQuestionKey(Control) && !IsOrderVariable(Control.VariableIndex);
}

bool IsBlank(ByteSpan Value) {
  return std::ranges::all_of(Value, [](uint8_t Byte) { return Byte == 0; });
}

// A password is named by what the save does to it, never by its value, not even hashed.
std::u16string DescribePassword(ByteSpan Value, bool Changed) {
  if (IsBlank(Value)) return GetHiiString(Str::PasswordNotInstalled);
  return GetHiiString(Changed ? Str::PasswordChanged : Str::PasswordInstalled);
}

struct ValueChange {
  Bytes AtEntry;
  Bytes Now;
};

std::optional<ValueChange> FindChange(const CONTROL_RECORD& Control) {
  if (!IsSetting(Control) || IsEngineRow(Control)) return std::nullopt;
  ValueChange Change{.Now = GetControlValue(Control)};
  Change.AtEntry.resize(Change.Now.size());
  AccessCacheEntry(CacheRead, gSetupEntryCache, Control.VariableIndex, GetQuestionOffset(Control), Change.AtEntry);
  if (Change.Now == Change.AtEntry || GetControlStatus(Control) == CONTROL_STATUS_SUPPRESSED) return std::nullopt;
  return Change;
}

std::optional<std::u16string> DescribeChange(const SHOWN_CONTROL& Control, const ValueChange& Change) {
  const auto& [AtEntry, Now] = Change;
  const bool IsPassword = Control.Type == CONTROL_TYPE_PASSWORD;
  const std::u16string Old = IsPassword ? DescribePassword(AtEntry, false) : DescribeValue(Control, AtEntry);
  const std::u16string New = IsPassword ? DescribePassword(Now, !IsBlank(AtEntry)) : DescribeValue(Control, Now);
  if (Old == New) return std::nullopt;
  return Format(u"%s [%s]->[%s]", TrimBlanks(Control.GetPrompt()), Old, New);
}

// The slots of an order are rows only once the list is expanded, as its page shows them. The devices of a legacy group
// are counted only for the group that its page edits, so only the boot and driver orders are expanded here.
bool HoldsOrder(const PAGE_RECORD& Page) {
  return std::ranges::any_of(Page.Controls, [](const CONTROL_RECORD& Control) {
    const bool OfOptions =
        Control.VariableIndex == VarIndex::BootOrder || Control.VariableIndex == VarIndex::DriverOrder;
    return OfOptions && GetSpecialQuestionKey(Control) == ListTemplateKey;
  });
}

// A setting that two pages show is listed once.
bool IsLineInChangeList(const std::vector<std::u16string>& Lines, const std::u16string& Line) {
  return std::ranges::find(Lines, Line) != Lines.end();
}

}  // namespace

std::vector<std::u16string> BuildChangeList() {
  std::vector<std::u16string> Lines;
  const auto Add = [&](const SHOWN_CONTROL& Control, const ValueChange& Change) {
    auto Line = DescribeChange(Control, Change);
    if (Line && !IsLineInChangeList(Lines, *Line)) Lines.push_back(std::move(*Line));
  };
  for (const PAGE_RECORD& Page : gPageTable) {
    if (!IsPageLogged(Page)) continue;
    if (HoldsOrder(Page)) {
      for (const SHOWN_CONTROL& Row : ListPageControls(Page)) {
        if (const auto Change = FindChange(Row)) Add(Row, *Change);
      }
      continue;
    }
    for (const CONTROL_RECORD& Control : Page.Controls) {
      if (const auto Change = FindChange(Control)) Add(Control, *Change);
    }
  }
  return Lines;
}

bool HasUnlistedChanges() {
  return std::ranges::any_of(gPageTable, [](const PAGE_RECORD& Page) {
    return Page.HiiHandle && !std::ranges::count(LoggedFormSets, GetPageFormSetGuid(Page)) &&
           std::ranges::any_of(Page.Controls, [](const CONTROL_RECORD& Control) { return !!FindChange(Control); });
  });
}

EFI_STATUS WriteChangeLog(std::span<const std::u16string> Lines) {
  if (Lines.empty()) return EFI_SUCCESS;
  EFI_STATUS Status = EFI_SUCCESS;
  // The firmware does not tell how large a variable may be.
  for (; !Lines.empty(); Lines = Lines.first(Lines.size() / 2)) {
    std::u16string Log = MakeTimeStamp() + u'\0';
    for (const std::u16string& Line : Lines) Log += Line + u'\0';
    if (Status = ChangeLog.Write(ElementBytes(Log)); !EFI_ERROR(Status)) return Status;
  }
  // The log of an earlier save would pass for that of this one.
  ChangeLog.Delete();
  return Status;
}

std::vector<std::u16string> ReadChangeLog() { return ParseChangeLog(ChangeLog.Read().value_or(Bytes{})); }

std::vector<std::u16string> ParseChangeLog(ByteSpan Log) {
  std::vector<std::u16string> Lines;
  while (Log.size() >= sizeof(char16_t)) {
    const size_t Used = (Lines.emplace_back(TextFromBytes(Log)).size() + 1) * sizeof(char16_t);
    Log = Log.subspan(std::min(Used, Log.size()));
  }
  std::erase(Lines, u"");
  return Lines;
}
