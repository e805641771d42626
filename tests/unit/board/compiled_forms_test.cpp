// What the forms compiler writes, as the engine understands it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "board/forms/stores.h"
#include "engine/forms/form_sets.h"
#include "engine/questions/callbacks.h"
#include "engine/questions/conditions.h"
#include "engine/questions/values.h"
#include "engine/startup/entry.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "engine/variables/defaults.h"
#include "fixtures/sample/default_stores.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"
#include "tests/host/machine.h"
#include "tests/support/board.h"

namespace {

// Brings the engine to the state in which setup shows its first page. The order matters: the
// callbacks and caches work on the tables that BuildSetupTables makes. A failed ASSERT leaves only
// this helper, and the calling test runs on.
void OpenSetup() {
  Host::StartBoard();
  ASSERT_EQ(SetupEngineEntry(gImageHandle, gST), EFI_SUCCESS);
  ASSERT_EQ(BuildSetupTables(), EFI_SUCCESS);
  CallAllQuestionCallbacks(EFI_BROWSER_ACTION_FORM_OPEN);
  ASSERT_EQ(LoadDefaultsCaches(), EFI_SUCCESS);
  ASSERT_EQ(LoadVariableCache(), EFI_SUCCESS);
}

// Finds a row by its visible prompt, in page order, so the first of several equal prompts wins.
// Controls without a question are passed over. It returns a reference and has nothing to refer to
// on a miss, hence the abort.
CONTROL_RECORD& Row(std::u16string_view Prompt) {
  for (PAGE_RECORD& Page : gPageTable) {
    for (CONTROL_RECORD& Control : Page.Controls) {
      if (Control.Question && GetHiiString(Control.HiiHandle, Control.Prompt) == Prompt) return Control;
    }
  }
  ADD_FAILURE() << "no row " << Narrow(Prompt);
  std::abort();
}

CONTROL_STATUS Status(std::u16string_view Prompt) { return GetControlStatus(Row(Prompt)); }

// Evaluates the status of each control on each page afresh, so the answer follows the values set
// just before.
bool AnyCheckGives(CONTROL_STATUS Wanted) {
  return std::ranges::any_of(gPageTable, [&](const PAGE_RECORD& Page) {
    return std::ranges::count(Page.Controls, Wanted, GetControlStatus) != 0;
  });
}

TEST(BoardForms, EveryRowIsSoundAndStartsAtItsDefault) {
  OpenSetup();
  EXPECT_EQ(gDynamicPageCount, 0u);
  for (const uint16_t Tab : SetupTabForms) EXPECT_EQ(FindPageByGuidAndForm(MainFormSetGuid, Tab)->ParentPage, 1);

  size_t Settings = 0;
  for (const PAGE_RECORD& Page : gPageTable) {
    // The set is made anew for each page: an ordinal may come back on another page but not within
    // one.
    std::set<uint16_t> Ordinals;
    for (const CONTROL_RECORD& Control : Page.Controls) {
      // Pages without a HII handle have no strings to look up, and checks are not rows.
      if (!Page.HiiHandle || Control.IsCheck()) continue;
      SCOPED_TRACE(Narrow(GetHiiString(Control.HiiHandle, Control.Prompt)));
      EXPECT_TRUE(Ordinals.insert(Control.OpcodeOrdinal).second);
      // Rows without a default, such as plain actions, are tested for their ordinal only.
      if (Control.StdDefault.empty()) continue;
      ++Settings;
      EXPECT_EQ(GetControlValue(Control), Control.StdDefault);
      EXPECT_EQ(Control.MfgDefault, Control.StdDefault);
      EXPECT_FALSE(GetHiiString(Control.HiiHandle, Control.Help).empty());
    }
  }
  // Without a lower bound the test would also pass if the loop had skipped every row.
  EXPECT_GE(Settings, 150u);
  EXPECT_FALSE(AnyCheckGives(CONTROL_STATUS_NO_SUBMIT));
}

TEST(BoardForms, NestedConditionsAndTheSaveRuleFollowTheValues) {
  OpenSetup();
  // Two conditions are nested here: the row appears once the alarm is on, and deep standby then
  // grays it out although the alarm stays on.
  EXPECT_EQ(Status(u"Alarm Hour"), CONTROL_STATUS_SUPPRESSED);
  SetControlNumber(Row(u"Wake on Alarm"), true);
  EXPECT_EQ(Status(u"Alarm Hour"), CONTROL_STATUS_ACTIVE);
  SetControlNumber(Row(u"Deep Standby (ErP)"), true);
  EXPECT_EQ(Status(u"Alarm Hour"), CONTROL_STATUS_GRAYED_OUT);

  // The option list is fetched again after the change, since the condition on an option depends on
  // the current value of another question.
  EXPECT_EQ(GetOptionList(Row(u"Primary Display")).Options.size(), 3u);
  SetControlNumber(Row(u"Integrated Graphics"), false);
  EXPECT_EQ(GetOptionList(Row(u"Primary Display")).Options.size(), 2u);

  // The limit alone breaks no rule. The same 95 blocks saving once custom limits are on.
  SetControlNumber(Row(u"Sustained Power Limit (W)"), 95);
  EXPECT_FALSE(AnyCheckGives(CONTROL_STATUS_NO_SUBMIT));
  SetControlNumber(Row(u"Custom Power Limits"), true);
  EXPECT_TRUE(AnyCheckGives(CONTROL_STATUS_NO_SUBMIT));
}

TEST(BoardForms, AnActionChangesTheUnsavedRoutedStore) {
  OpenSetup();
  // Both ports change only in the cache, so the stored variable still has them as they were at
  // boot.
  SetControlNumber(Row(u"USB_1"), false);
  SetControlNumber(Row(u"USB_8"), false);
  CallQuestionCallback(Row(u"Enable All Ports"), EFI_BROWSER_ACTION_CHANGING);
  // The whole store is compared: the action must switch both ports back on and leave the other
  // bytes as they were.
  EXPECT_EQ(GetCachedVariable(Row(u"USB_1").VariableIndex), Board::PeripheralsVariable.Read());
}

TEST(SampleForms, ExpressionsAndTheRarerRowsCompileAsWritten) {
  // The sample's stores and package have to be there before OpenSetup builds the tables in which
  // Row searches.
  Board::CreateDefaultStores(Sample::DefaultStores);
  auto* Database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  const Bytes Packages = Host::ReadHostFile(Host::BuildPath("generated/fixtures/sample/packages.hii"));
  EFI_HII_HANDLE Handle = nullptr;
  ASSERT_EQ(Database->NewPackageList(Database, Packages.data(), nullptr, &Handle), EFI_SUCCESS);
  OpenSetup();

  EXPECT_EQ(Row(u"Level").MfgDefault, Bytes{20});
  EXPECT_EQ(GetControlValue(Row(u"Queue")), (Bytes{1, 2}));
  // The value needs more than 16 bits; cut to two bytes it would read as 0.
  EXPECT_EQ(GetControlNumber(Row(u"Wide")), 0x10000u);
  EXPECT_EQ(Row(u"Reset").Type, CONTROL_TYPE_RESET_BUTTON);

  // The cases run on the same open setup, so each one also shows that the effects of the level
  // before are undone: 11 is rejected, and 12 is accepted again.
  const struct {
    uint64_t Level;
    bool List, Arithmetic, WideList, Rejected;
  } Cases[] = {{10, false, false, false, false}, {11, false, true, false, true}, {12, true, true, true, false}};
  for (const auto& Case : Cases) {
    SCOPED_TRACE(Case.Level);
    SetControlNumber(Row(u"Level"), Case.Level);
    EXPECT_EQ(Status(u"List") == CONTROL_STATUS_SUPPRESSED, Case.List);
    EXPECT_EQ(Status(u"Arithmetic") == CONTROL_STATUS_SUPPRESSED, Case.Arithmetic);
    EXPECT_EQ(Status(u"Wide list") == CONTROL_STATUS_SUPPRESSED, Case.WideList);
    EXPECT_EQ(AnyCheckGives(CONTROL_STATUS_INCONSISTENT), Case.Rejected);
  }
}

}  // namespace
