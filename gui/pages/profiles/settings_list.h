// The readable list of the current settings that the profile page writes beside the profile files.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/uefi/formats/bytes.h"

// "prompt [value]" for each setting of the board's own pages, in page order. A question on two pages gives two lines.
std::vector<std::u16string> BuildSettingsList();

// UTF-16 with a byte-order mark: the stamp, then the lines, each closed by CR LF, and no terminator. Empty without
// lines.
Bytes BuildSettingsText(std::u16string_view Stamp, std::span<const std::u16string> Lines);
