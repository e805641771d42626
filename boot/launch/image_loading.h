// Gets a boot option's image into memory, and tells the user when Secure Boot refuses it.
#pragma once

#include "platform/uefi/base.h"

struct LoadResult {
  EFI_STATUS Status;
  EFI_HANDLE Image = nullptr;

  explicit operator bool() const { return !EFI_ERROR(Status); }
};

/// One silent attempt.
LoadResult LoadBootImage(ByteSpan Path);

/// Tries the path, then again after a repair of the device's driver, then the device's default loader.
LoadResult LoadWithFallbacks(ByteSpan Path);

/// Shows the "Secure Boot Violation" box if the status is EFI_SECURITY_VIOLATION.
void ReportSecurityViolation(EFI_STATUS Status);
