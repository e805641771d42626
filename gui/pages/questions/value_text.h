// A setting's value and prompt as the lists of settings write them: the change list, its log and the settings file.
#pragma once

#include <string>

#include "engine/forms/tables.h"
#include "platform/uefi/formats/bytes.h"

// The option's text, the number in the question's base, or the string; without colour escapes.
std::u16string DescribeValue(const CONTROL_RECORD& Control, ByteSpan Value);

// Without the spaces at its start; TrimBlanks drops those at its end too.
std::u16string_view TrimLeadingBlanks(std::u16string_view Text);
std::u16string_view TrimBlanks(std::u16string_view Text);

// "[2026/12/18 00:13:47]" of the real-time clock.
std::u16string MakeTimeStamp();
