// Builds the tables from the setup data and the HII database, and keeps them true while drivers add, update and remove
// their forms.
#pragma once

#include <optional>
#include <vector>

#include "engine/forms/tables.h"

constexpr EFI_GUID DynamicPageCountGuid = "B63BF800-F267-4F55-9217-E97FB3B69846"_guid;

// The number of other drivers' form sets; mirrored in the variable "DynamicPageCount".
inline uint64_t gDynamicPageCount = 0;

// While SendForm runs, the tables are built from its handles alone.
struct SendFormRequest {
  std::vector<EFI_HII_HANDLE> Handles;
  std::optional<EFI_GUID> FormSetGuid;
};
extern std::optional<SendFormRequest> gSendFormRequest;

// Whether the running SendForm asked for this form set: by its GUID, or, when the call names none, by its handle.
// Driver health and user credentials are asked for only by GUID.
bool IsRequestedFormSet(const FORMSET_RECORD& FormSet);

// A malformed form set is left out; the others are built all the same. A form set that could not be read for lack of
// memory fails the whole build, since setup without it would look complete and be wrong.
EFI_STATUS BuildSetupTables();
// Goes back to the setup data's own tables.
void ResetSetupTables();

// A copy of the handle's first forms package; null when it has none, or a malformed one. Status, when asked for, tells
// those apart from a package that could not be read for lack of memory (EFI_OUT_OF_RESOURCES).
std::shared_ptr<Bytes> ExportFormsPackage(EFI_HII_HANDLE HiiHandle, EFI_STATUS* Status = nullptr);

// Changes of the HII database wait in a queue until the front end's loop, outside any edit or callback, applies them.
bool AreFormSetNotificationsPending();
void ApplyFormSetNotifications();
void DropFormSetNotifications();

// Stops waiting for a removed form set to come back in its old pages. Runs after every driver callback.
void CompleteFormSetUpdate();
