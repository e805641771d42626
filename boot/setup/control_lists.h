// The controls that a page shows. A list template stands for one control for each boot option, driver, form set...
#pragma once

#include "boot/setup/shown_control.h"

// In the order of the form, without its rules and checks, and with every template expanded.
ControlList ListPageControls(const PAGE_RECORD& Page);

// Puts the number in place of the first numeric conversion. The text comes from a form, so all else is literal.
std::u16string NumberPrompt(std::u16string_view Prompt, size_t Number);
