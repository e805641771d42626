// Text services of other drivers: controller names and collation.
#pragma once

#include <optional>
#include <string>

#include "platform/uefi/base.h"

struct EFI_UNICODE_COLLATION_PROTOCOL;

// The English name that a managing driver gives the controller or, when Child is not null, that child of it.
std::optional<std::u16string> GetControllerName(EFI_HANDLE Controller, EFI_HANDLE Child = nullptr);

// Either revision of the protocol; null when the firmware has neither.
EFI_UNICODE_COLLATION_PROTOCOL* LocateUnicodeCollation();
