// Reads an image of an NVRAM store ("VREC" records, with a table of GUIDs growing down from its end), the form in
// which a board supplies its default values.
#pragma once

#include <optional>
#include <string_view>

#include "platform/uefi/base.h"

// The newest data of the variable, as a part of Image. Damage hides only the records that it makes unreachable.
std::optional<ByteSpan> GetStoreVariable(ByteSpan Image, std::u16string_view Name, const EFI_GUID& Guid);
