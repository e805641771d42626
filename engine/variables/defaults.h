// The standard, manufacturing and user defaults.
#pragma once

#include "engine/variables/cache.h"
#include "platform/uefi/variable.h"

constexpr NvramVariable DefaultBootOrder{u"DefaultBootOrder", "45CF35F6-0D6E-4D04-856A-0370A5B16F53"_guid};
constexpr NvramVariable DefaultDriverOrder{u"DefaultDriverOrder", "DE788BED-B6E2-4290-BDC8-2ABB65D62178"_guid};
constexpr NvramVariable DefaultLegacyDevOrder{u"DefaultLegacyDevOrder", "3C4EAD08-45AE-4315-8D15-A60EAA8CAF69"_guid};

// Of "StdDefaults" and "MfgDefaults", the store images.
constexpr EFI_GUID DefaultsImageGuid = "4599D26F-1A11-49B8-B91F-858745CFF824"_guid;

// The stored language when the defaults were loaded; discarding the changes writes it back.
extern Bytes gSavedLanguageValue;

// Builds both defaults caches: the stores' contents, then the forms' defaults, then the board's store images.
EFI_STATUS LoadDefaultsCaches();

// Extends all three caches by the stores from FirstNewIndex on, and gives them the defaults of a form set that was
// parsed at run time. The edited values take defaults only where a new store could not be read.
void ApplyControlDefaults(EFI_HII_HANDLE HiiHandle, size_t FirstNewIndex);

// Stores the edited values, without any password, as the user's defaults. A failure is shown in a message box.
EFI_STATUS SaveUserDefaults();
void RestoreUserDefaults();

// Brings a short password variable to its full size, with defaults for what it lacked.
EFI_STATUS UpgradePasswordVariable();
