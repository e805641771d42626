#include "engine/forms/notifications.h"

#include <algorithm>
#include <utility>

#include "engine/forms/form_sets.h"
#include "engine/strings/hii_protocols.h"
#include "platform/uefi/event.h"

namespace {

std::vector<EFI_HANDLE> gRegistrations;
std::vector<FormSetChange> gFormSetNotifyQueue;

// Runs at the priority of the driver that changes the database, often in the middle of its callback.
EFI_STATUS EFIAPI FormsPackageNotify(uint8_t, const EFI_GUID*, const EFI_HII_PACKAGE_HEADER*, EFI_HII_HANDLE Handle,
                                     EFI_HII_DATABASE_NOTIFY_TYPE Type) {
  auto& Queue = gFormSetNotifyQueue;
  const auto Queued = std::ranges::find(Queue, Handle, &FormSetChange::HiiHandle);
  FormSetChange& Change = Queued != Queue.end() ? *Queued : Queue.emplace_back(FormSetChange{Handle});
  Change.IsNewList |= Type == EFI_HII_DATABASE_NOTIFY_NEW_PACK;
  Change.IsGone = Type == EFI_HII_DATABASE_NOTIFY_REMOVE_PACK;
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS RegisterFormSetNotifications() {
  for (const auto Type :
       {EFI_HII_DATABASE_NOTIFY_NEW_PACK, EFI_HII_DATABASE_NOTIFY_REMOVE_PACK, EFI_HII_DATABASE_NOTIFY_ADD_PACK}) {
    EFI_HANDLE Registration = nullptr;
    const EFI_STATUS Status = gHiiDatabase->RegisterPackageNotify(gHiiDatabase, EFI_HII_PACKAGE_FORMS, nullptr,
                                                                  FormsPackageNotify, Type, &Registration);
    if (EFI_ERROR(Status)) return Status;
    gRegistrations.push_back(Registration);
  }
  return EFI_SUCCESS;
}

void UnregisterFormSetNotifications() {
  for (const EFI_HANDLE Registration : std::exchange(gRegistrations, {})) {
    gHiiDatabase->UnregisterPackageNotify(gHiiDatabase, Registration);
  }
  DropFormSetNotifications();
}

size_t CountFormSetNotifications() { return gFormSetNotifyQueue.size(); }

std::optional<FormSetChange> UnlinkFormSetNotification() {
  const RaisedTpl NoNotifications{TPL_NOTIFY};
  if (gFormSetNotifyQueue.empty()) return std::nullopt;
  const FormSetChange Oldest = gFormSetNotifyQueue.front();
  gFormSetNotifyQueue.erase(gFormSetNotifyQueue.begin());
  return Oldest;
}

bool AreFormSetNotificationsPending() { return !gFormSetNotifyQueue.empty(); }

void DropFormSetNotifications() {
  while (UnlinkFormSetNotification()) {
  }
}
