// The firmware files that a board supplies for the POST screen and the last boot fallback. Each is optional.
#pragma once

#include "platform/uefi/base.h"

namespace PostFile {
/// The pictures are BMP or baseline JPEG files, each in the first raw section of its file.
constexpr EFI_GUID Logo = "7BB28B99-61BB-11D5-9A5D-0090273FC14D"_guid;
constexpr EFI_GUID SmallLogo = "63819805-67BB-46EF-AA8D-1524A19A01E4"_guid;
/// Stands in for the line "press DEL" on 4K screens, where the console font is too small to read.
constexpr EFI_GUID UhdHint = "88EAB212-C64F-4DE0-B83C-0DBE614EEACC"_guid;
constexpr EFI_GUID Shell = "C57AD6B7-0515-40A8-9D21-551652854E37"_guid;
}  // namespace PostFile
