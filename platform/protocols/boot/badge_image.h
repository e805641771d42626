// A picture that the board wants on the POST screen in the badge boot flow.
#pragma once

#include "platform/uefi/base.h"

struct BADGE_IMAGE_PROTOCOL {
  static constexpr EFI_GUID Guid{0x8FE545E5, 0xDCA9, 0x4D52, {0xBF, 0xCD, 0x8F, 0x13, 0xE7, 0x17, 0x01, 0x5F}};

  /// The image is a BMP file, valid until Release.
  EFI_STATUS(EFIAPI* GetImage)(BADGE_IMAGE_PROTOCOL* This, intptr_t* X, intptr_t* Y, const uint8_t** Image);
  EFI_STATUS(EFIAPI* Release)(BADGE_IMAGE_PROTOCOL* This);
};
