// The setup-data blob, and the tables that are built from it when its pages meet a forms package.
#include "engine/startup/setup_data.h"
#include "engine/forms/form_sets.h"
#include "engine/questions/conditions.h"
#include "engine/questions/page_values.h"
#include "engine/questions/values.h"
#include "engine/variables/defaults.h"
#include "tests/host/machine.h"
#include "tests/support/sample_driver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  using namespace Ifr;
  Host::PowerOn();
  Host::Log().Recording = false;
  static SampleDriver Driver;
  // The forms are published for the first input only and stay for the rest of the process, so what
  // varies between inputs is the blob.
  if (!Driver.HiiHandle) Driver.Publish(Form(1, GrayOutIf(IdIs(1, 7), Numeric({1})) + CheckBox({2, 1}) + Ref(1)));

  auto Parsed = ParseSetupDataHeader({Data, Size});
  // A refused blob ends the run before any global is touched.
  if (!Parsed) return 0;
  // The new data must be in gSetupData before the tables are reset and built, since they are made
  // from it.
  gSetupData = std::move(*Parsed);
  ResetSetupTables();
  BuildSetupTables();
  LoadDefaultsCaches();
  LoadVariableCache(&gStdDefaultsCache);
  for (const PAGE_RECORD& Page : gPageTable) {
    for (const CONTROL_RECORD& Control : Page.Controls) {
      GetControlStatus(Control);
      GetControlValue(Control);
    }
    RestorePageVariables(Page.PageIndex);
  }
  return 0;
}
