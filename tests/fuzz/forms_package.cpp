// A driver's forms, through the parser and everything that later walks their opcodes.
#include "engine/forms/form_sets.h"
#include "engine/forms/opcodes.h"
#include "engine/questions/callbacks.h"
#include "engine/questions/conditions.h"
#include "engine/questions/page_values.h"
#include "engine/questions/values.h"
#include "engine/variables/defaults.h"
#include "tests/host/machine.h"
#include "tests/support/sample_driver.h"
#include "tests/support/setup_data_builder.h"

namespace {

void UseControl(const CONTROL_RECORD& Control) {
  GetControlStatus(Control);
  GetOptionList(Control);
  GetStep(Control.Question);
  SetControlValue(Control, GetControlValue(Control));
  RefreshControlValue(Control);
  // The opcodes are detached from a copy, so the record in gPageTable keeps its own for the calls
  // that follow. The status is then worked out once more, without them.
  CONTROL_RECORD Copy = Control;
  DetachControlOpcodes(Copy);
  GetControlStatus(Copy);
}

}  // namespace

// The input is what the form set's scope holds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  Host::PowerOn();
  Host::Log().Recording = false;
  // The driver outlives one input, which is why its forms and its recorded calls are cleared at
  // the end.
  static SampleDriver Driver;
  gSetupData = *ParseSetupDataHeader(SetupDataBuilder{}.Build());
  ResetSetupTables();

  const Ifr::Code Forms{Bytes(Data, Data + Size)};
  Driver.Publish(Forms);
  BuildSetupTables();
  LoadDefaultsCaches();
  LoadVariableCache(&gStdDefaultsCache);
  // The same forms arrive a second time, now as an update of a list that the tables were already
  // built from.
  Driver.Update(Forms);
  ApplyFormSetNotifications();
  CallAllQuestionCallbacks(EFI_BROWSER_ACTION_RETRIEVE);
  for (const PAGE_RECORD& Page : gPageTable) {
    for (const CONTROL_RECORD& Control : Page.Controls) UseControl(Control);
    // Front needs at least one control, so a page without controls skips its defaults.
    if (!Page.Controls.empty()) LoadPageDefaults(Page.Controls.front(), 0);
    RestorePageVariables(Page.PageIndex);
  }
  Driver.Withdraw();
  Driver.Calls.clear();
  return 0;
}
