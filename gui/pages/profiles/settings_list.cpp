#include "gui/pages/profiles/settings_list.h"

#include <algorithm>

#include "boot/setup/shown_control.h"
#include "engine/questions/conditions.h"
#include "engine/questions/values.h"
#include "engine/services/special_questions.h"
#include "gui/pages/questions/value_text.h"
#include "platform/protocols/setup_forms.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/text/print.h"

namespace {

// Pages that show facts, or settings that the driver handles itself.
constexpr uint16_t SETTINGS_LIST_EXCLUDED_FORMS[] = {SetupForm::Information,
                                                     SetupForm::Hidden,
                                                     10074,
                                                     10039,
                                                     10025,
                                                     10022,
                                                     10023,
                                                     10024,
                                                     10252,
                                                     10268,
                                                     10026,
                                                     10027,
                                                     10481};

constexpr size_t LongestLine = 99;
constexpr char16_t ByteOrderMark = 0xFEFF;
constexpr std::u16string_view LineEnd = u"\r\n";

bool IsPageListed(const PAGE_RECORD& Page) {
  return Page.HiiHandle && Page.FormId != 0 && !(Page.Flags & PAGE_FLAG_DYNAMIC) &&
         GetPageFormSetGuid(Page) == MainFormSetGuid && !std::ranges::count(SETTINGS_LIST_EXCLUDED_FORMS, Page.FormId);
}

// Passwords are no settings to list.
bool IsListedSetting(const CONTROL_RECORD& Control) {
  constexpr CONTROL_TYPE Types[] = {CONTROL_TYPE_ONE_OF, CONTROL_TYPE_CHECKBOX, CONTROL_TYPE_NUMERIC,
                                    CONTROL_TYPE_STRING};
  if (!std::ranges::count(Types, Control.Type)) return false;
  const CONTROL_STATUS Status = GetControlStatus(Control);
  return (Status == CONTROL_STATUS_ACTIVE || Status == CONTROL_STATUS_GRAYED_OUT) && !GetSpecialQuestionKey(Control);
}

std::u16string DescribeSetting(const CONTROL_RECORD& Control) {
  std::u16string Line = Format(u"%s [%s]", TrimBlanks(SHOWN_CONTROL(Control).GetPrompt()),
                               DescribeValue(Control, GetControlValue(Control)));
  if (Line.size() > LongestLine) Line.resize(LongestLine);
  return Line;
}

}  // namespace

std::vector<std::u16string> BuildSettingsList() {
  std::vector<std::u16string> Lines;
  for (const PAGE_RECORD& Page : gPageTable) {
    if (!IsPageListed(Page)) continue;
    for (const CONTROL_RECORD& Control : Page.Controls) {
      if (IsListedSetting(Control)) Lines.push_back(DescribeSetting(Control));
    }
  }
  return Lines;
}

Bytes BuildSettingsText(std::u16string_view Stamp, std::span<const std::u16string> Lines) {
  if (Lines.empty()) return {};
  std::u16string Text{ByteOrderMark};
  Text.append(Stamp).append(LineEnd);
  for (const std::u16string& Line : Lines) Text.append(Line).append(LineEnd);
  const ByteSpan Encoded = ElementBytes(Text);
  return {Encoded.begin(), Encoded.end()};
}
