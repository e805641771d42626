// Checking and changing the password behind a question, for both front ends. It is a setup password, a drive's, or
// that of another driver's form. The first two do not depend on case.
#pragma once

#include "boot/security/password_text.h"
#include "engine/forms/tables.h"

bool IsDrivePassword(const CONTROL_RECORD& Question);
bool IsPasswordSet(const CONTROL_RECORD& Question);
// Whether the question's own bytes hold a password; a drive's password is not kept there.
bool IsPasswordStored(const CONTROL_RECORD& Question);
bool IsPasswordLengthAllowed(const CONTROL_RECORD& Question, size_t Length);
// Upper-cases a typed text, unless the question is another driver's.
void FoldPasswordCase(const CONTROL_RECORD& Question, PasswordText& Text);

bool CheckOldPassword(const CONTROL_RECORD& Question, std::u16string_view Text);

// An empty text clears the password. A drive takes it at once; any other goes to the cache, and is saved with that.
EFI_STATUS ChangePassword(const CONTROL_RECORD& Question, std::u16string_view Text);
// What to tell the user when that has failed.
EFI_STRING_ID GetPasswordRefusalMessage(const CONTROL_RECORD& Question);
