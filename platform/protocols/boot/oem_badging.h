// Further pictures for the logo screen, such as a system builder's badge.
#pragma once

#include "platform/protocols/post_manager.h"

struct EFI_OEM_BADGING_PROTOCOL {
  static constexpr EFI_GUID Guid = "170E13C0-BF1B-4218-871D-2ABDC6F887BC"_guid;

  /// Advances Instance, and fails after the last picture. The caller frees the image.
  EFI_STATUS(EFIAPI* GetImage)
  (EFI_OEM_BADGING_PROTOCOL* This, uint32_t* Instance, uint32_t* Format, uint8_t** Image, size_t* Size,
   Placement* Where, intptr_t* X, intptr_t* Y);
};
