// How the parts of the in-process UEFI are put together. Tests do not need this header.
#pragma once

#include "platform/uefi/services.h"
#include "tests/host/service.h"

namespace Host {

void AddMemoryServices(EFI_BOOT_SERVICES& Table);
void AddEventServices(EFI_BOOT_SERVICES& Table);
void AddHandleServices(EFI_BOOT_SERVICES& Table);
void AddImageServices(EFI_BOOT_SERVICES& Table);
void AddClockServices(EFI_RUNTIME_SERVICES& Table);
void AddVariableServices(EFI_RUNTIME_SERVICES& Table);
void InstallCollation();
void InstallHiiDatabase();
void InstallHiiRouting();

// When the next timer is due, and the signalling of those that are.
uint64_t NextTimerDue();
void FireDueTimers();
void ForgetProtocolNotifications(EFI_EVENT Closed);

EFI_TPL PresentTpl();
// For a service that firmware may only call up to a priority.
void RequireTplAtMost(EFI_TPL Limit, const char* ServiceName);

// Ends the test over something that real firmware would answer with a hang or with corruption.
[[noreturn]] void Misuse(const char* What);

// The one object of a class. Like the firmware's own state, it is never destroyed.
template <typename T>
T& Instance() {
  static T* const Only = new T;
  return *Only;
}

}  // namespace Host
