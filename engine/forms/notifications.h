// The queue of changes that the HII database reports for forms packages.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/uefi/hii/hii.h"

// All that happened to one handle since the queue was last taken, reduced to its outcome.
struct FormSetChange {
  EFI_HII_HANDLE HiiHandle;
  bool IsNewList = false;  // Rather than an update of a package list that was there before.
  bool IsGone = false;
};

EFI_STATUS RegisterFormSetNotifications();
void UnregisterFormSetNotifications();

// The changes wait in the order of their first notifications. Unlinking takes the oldest off the queue.
size_t CountFormSetNotifications();
std::optional<FormSetChange> UnlinkFormSetNotification();
