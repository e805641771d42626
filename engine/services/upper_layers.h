// What the engine's services need of the layers above them.
#pragma once

#include "engine/variables/cache.h"
#include "platform/protocols/setup_services.h"

// Defined under tui/.

bool IsTextSetupRunning();

// Defined under boot/.

// Runs setup for SendForm, in the middle of POST or after it.
EFI_STATUS RunSetupForDriver();
// Whether the legacy group being edited is still a boot option.
bool IsLegacyGroupBeingEdited();
// Copies defaults into the edited values, after a yes in the box if one is given.
void ApplyDefaultValues(const VARIABLE_CACHE& Defaults, const MESSAGE_BOX_DATA* Confirmation);

// Defined under gui/pages/.

// Text has room for MaxLength characters and a terminator.
void RunEditBox(EFI_HII_HANDLE Strings, EFI_STRING_ID TitleId, EFI_STRING_ID PromptId, char16_t* Text,
                size_t MaxLength);
// Runs the settings-profile page until it closes. False when there is no USB drive.
bool RunUserProfilePage(PROFILE_CALLBACK Callback);
