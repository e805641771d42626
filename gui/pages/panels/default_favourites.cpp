#include "gui/pages/panels/default_favourites.h"

#include "engine/services/special_questions.h"
#include "gui/pages/model/cached_store.h"
#include "gui/pages/screens/page_bodies.h"
#include "gui/pages/tools/favourites.h"
#include "platform/protocols/setup_forms.h"
#include "platform/uefi/variable.h"

namespace {

struct DEFAULT_FAVOURITE {
  EFI_STRING_ID Prompt;
  uint16_t FormId;
};

// clang-format off
constexpr DEFAULT_FAVOURITE DefaultFavourites[] = {
    {SetupPrompt::OverclockTuner, SetupForm::Tuning},   {SetupPrompt::MemoryFrequency, SetupForm::Tuning},
    {SetupPrompt::CoreVoltage, SetupForm::Tuning},      {SetupPrompt::BaseClock, SetupForm::Tuning},
    {SetupPrompt::CoreRatio, SetupForm::Tuning},        {SetupPrompt::PerformanceBoost, SetupForm::Tuning},
    {SetupPrompt::PowerSaving, SetupForm::Tuning},      {SetupPrompt::MemoryVoltage, SetupForm::Tuning},
    {SetupPrompt::SataMode, SetupForm::Storage},        {SetupPrompt::ProcessorMenu, SetupForm::Advanced},
    {SetupPrompt::OnboardMenu, SetupForm::Advanced},    {SetupPrompt::BootLogo, SetupForm::Boot},
    {SetupPrompt::PostDelay, SetupForm::Boot},          {SetupPrompt::LaunchCsm, SetupForm::Compatibility},
    {SetupPrompt::BootDeviceFilter, SetupForm::Compatibility}, {SetupPrompt::SetupMode, SetupForm::Boot},
};
// clang-format on

constexpr NvramVariable StoredFavourites{u"Pinbd", SetupToolsGuid};

bool IsDefaultFavourite(const PAGE_RECORD& Page, const CONTROL_RECORD& Control) {
  if (GetSpecialQuestionKey(Control) == ListTemplateKey) return false;
  return std::ranges::any_of(DefaultFavourites, [&](const DEFAULT_FAVOURITE& Entry) {
    return Entry.FormId == Page.FormId && Entry.Prompt == Control.Prompt;
  });
}

}  // namespace

bool HasStoredFavourites() { return StoredFavourites.Read().has_value(); }

std::vector<const CONTROL_RECORD*> ListDefaultFavourites() {
  std::vector<const CONTROL_RECORD*> Found;
  for (const PAGE_RECORD& Page : gPageTable) {
    if (!CanShowPage(Page) || GetPageFormSetGuid(Page) != MainFormSetGuid) continue;
    for (const CONTROL_RECORD& Control : Page.Controls) {
      if (IsDefaultFavourite(Page, Control)) Found.push_back(&Control);
    }
  }
  return Found;
}

void BuildDefaultFavourites(bool Rebuild) {
  if (!Rebuild && HasStoredFavourites()) return;
  std::vector<FAVOURITE_RECORD>& Records = gFavouriteList ? *gFavouriteList : gFavouriteList.emplace();
  for (const CONTROL_RECORD* Control : ListDefaultFavourites()) {
    const FAVOURITE_RECORD Record = MakeQuestionRef(*Control);
    if (std::ranges::count(Records, Record) == 0) Records.push_back(Record);
  }
}
