// The settings that differ from their values at setup entry, and the log that keeps them for the next run.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/uefi/base.h"

// One line for each, "prompt [old]->[new]", in the order of the forms.
std::vector<std::u16string> BuildChangeList();
// Whether a setting of another driver's form changed; the list does not name those.
bool HasUnlistedChanges();

// Replaces the log by a time stamp and as many of the lines as a variable holds. No lines leave it as it is. When not
// even one line fits, the old log goes too, and the write's failure is returned.
EFI_STATUS WriteChangeLog(std::span<const std::u16string> Lines);
// The time stamp, then the lines.
std::vector<std::u16string> ReadChangeLog();

// The operating system can write the log, so it may hold anything.
std::vector<std::u16string> ParseChangeLog(ByteSpan Log);
