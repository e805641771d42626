// The dialog that sets, changes or clears the password of a password question.
#pragma once

#include "engine/forms/tables.h"

void OpenPasswordDialog(const CONTROL_RECORD& Question);
