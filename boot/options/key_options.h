// The Key#### variables: hot keys that boot one option straight from POST.
#pragma once

#include <string>
#include <vector>

#include "boot/options/load_option.h"

extern std::vector<KEY_OPTION> gKeyOptions;

/// Announces that key options are supported, and reads them all.
void LoadKeyOptions();

/// Keeps the key only if its boot option is still the one that it was made for.
void AddKeyOption(const std::u16string& VariableName);
