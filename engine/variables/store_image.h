// Reads an image of an NVRAM store ("VREC" records, with a table of GUIDs growing down from its end), the form in
// which a board supplies its default values.
#pragma once

#include <optional>
#include <string_view>

#include "platform/uefi/base.h"

// An image, and where its first variable lies.
struct STORE_IMAGE_INFO {
  ByteSpan Image;
  std::optional<size_t> FirstVariable;  // Nothing when it has none, or when its first record is damaged.
};

STORE_IMAGE_INFO InitStoreImage(ByteSpan Image);

// The newest data of the variable, as a part of the image. Damage hides only the records that it makes unreachable.
std::optional<ByteSpan> GetStoreVariable(const STORE_IMAGE_INFO& Info, std::u16string_view Name, const EFI_GUID& Guid);
