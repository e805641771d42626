/*
 * Registers the board's setup forms and connects them to the code behind their questions.
 * FormsEntry creates the default stores, adds the form packages to the HII database and installs
 * the protocols through which the browser and other drivers reach the forms. Drivers register
 * handlers by question id, and Callback passes each browser action to the handler of its question.
 * The same callback notices when setup opens, which is when the system facts and monitor readings
 * are started.
 */
#include "board/forms/forms.h"

#include <algorithm>
#include <map>

#include "board/common/forms.h"
#include "board/forms/default_stores.h"
#include "board/forms/monitor_readings.h"
#include "board/forms/routed_stores.h"
#include "board/forms/stores.h"
#include "board/forms/system_facts.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/formats/firmware_volume.h"
#include "platform/uefi/protocol.h"

namespace Board {
namespace {

constexpr EFI_GUID PackagesFile = "0B9D47F2-E65A-4C31-92B8-F4A1C3708D6E"_guid;

// One handler for each question; setting another replaces the one before.
std::map<uint16_t, QuestionHandler> gHandlers;
bool gSetupOpen = false;

// Declared ahead because gForms needs its address, while its body needs gForms.
void EFIAPI SetText(EFI_STRING_ID Id, const char16_t* Text);
void EFIAPI SetHandler(uint16_t QuestionId, QuestionHandler Handler) { gHandlers[QuestionId] = Handler; }

FORMS_PROTOCOL gForms{nullptr, SetText, SetHandler};

// The languages come as one list, such as "en-US;fr-FR"; with the semicolons turned into
// terminators, each can be passed on as a string of its own. If the list does not fit in 256
// bytes, the text stays as it was.
void EFIAPI SetText(EFI_STRING_ID Id, const char16_t* Text) {
  auto* Strings = LocateProtocol<EFI_HII_STRING_PROTOCOL>();
  std::array<char, 256> Languages{};
  size_t Size = Languages.size();
  if (EFI_ERROR(Strings->GetLanguages(Strings, gForms.HiiHandle, Languages.data(), &Size))) return;
  std::ranges::replace(Languages, ';', '\0');
  for (const char* Language = Languages.data(); Language < Languages.data() + Size;
       Language += std::strlen(Language) + 1)
    Strings->SetString(Strings, gForms.HiiHandle, Id, Language, Text, nullptr);
}

EFI_STATUS EFIAPI EnableAllUsbPorts(EFI_BROWSER_ACTION Action, uint16_t, EFI_IFR_TYPE_VALUE*,
                                    EFI_BROWSER_ACTION_REQUEST*) {
  if (Action != EFI_BROWSER_ACTION_CHANGED) return EFI_SUCCESS;
  // The fields from Usb1 to Usb8 are set as one run of bytes, both ends included, so nothing but
  // port switches of one byte each may stand between them in the layout.
  constexpr size_t First = offsetof(PeripheralsLayout, Usb1), Last = offsetof(PeripheralsLayout, Usb8);
  return SetBrowserBytes(PeripheralsVariable, First, Bytes(Last - First + 1, true));
}

// The facts are gathered and the readings followed from when setup opens, so that they cost an ordinary boot nothing.
void FollowSetup(EFI_BROWSER_ACTION Action) {
  static bool ReadingsFollowed = false;
  if (Action == EFI_BROWSER_ACTION_FORM_CLOSE) gSetupOpen = false;
  // FORM_OPEN comes for question after question, but only the first finds gSetupOpen false.
  // FORM_CLOSE resets it, so the facts are published afresh at the next opening, while the
  // readings are started once per boot.
  if (Action != EFI_BROWSER_ACTION_FORM_OPEN || std::exchange(gSetupOpen, true)) return;
  PublishSystemFacts(gForms);
  if (!std::exchange(ReadingsFollowed, true)) StartMonitorReadings(gForms);
}

EFI_STATUS EFIAPI Callback(EFI_HII_CONFIG_ACCESS_PROTOCOL*, EFI_BROWSER_ACTION Action, uint16_t QuestionId, uint8_t,
                           EFI_IFR_TYPE_VALUE* Value, EFI_BROWSER_ACTION_REQUEST* Request) {
  // Comes before the lookup, so that questions without a handler also tell when setup opens or
  // closes.
  FollowSetup(Action);
  const auto Handler = gHandlers.find(QuestionId);
  return Handler == gHandlers.end() ? EFI_UNSUPPORTED : Handler->second(Action, QuestionId, Value, Request);
}

EFI_HII_CONFIG_ACCESS_PROTOCOL gConfigAccess{ExtractConfig, RouteConfig, Callback};

}  // namespace

EFI_STATUS FormsEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  CreateDefaultStores(DefaultStores);
  auto* Database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  const PoolBuffer Packages = ReadRawSectionFromVolumes(PackagesFile);
  if (!Database || !Packages) return EFI_NOT_FOUND;

  EFI_HANDLE Owner = nullptr;
  auto& Path = const_cast<EFI_DEVICE_PATH_PROTOCOL&>(*AsDevicePath(FormsDevicePath()));
  // The device path must be on the handle before the packages are added, because the HII database
  // takes it from there to identify their owner.
  EFI_STATUS Status = InstallProtocol(Owner, Path);
  if (EFI_ERROR(Status)) return Status;
  Status = Database->NewPackageList(Database, Packages.data(), Owner, &gForms.HiiHandle);
  if (EFI_ERROR(Status)) {
    UninstallProtocol(Owner, Path);
    return Status;
  }
  SetHandler(QuestionId::EnableAllUsbPorts, EnableAllUsbPorts);
  InstallProtocol(Owner, gConfigAccess);
  // Comes after NewPackageList has filled in HiiHandle, so a driver that finds this protocol can
  // call SetText at once.
  InstallProtocol(Owner, gForms);
  return EFI_SUCCESS;
}

}  // namespace Board
