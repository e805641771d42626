// A picture that the board wants on the POST screen in the badge boot flow.
#pragma once

#include "platform/uefi/base.h"

struct BADGE_IMAGE_PROTOCOL {
  static constexpr EFI_GUID Guid = "8FE545E5-DCA9-4D52-BFCD-8F13E717015F"_guid;

  /// The image is a BMP file, valid until Release.
  EFI_STATUS(EFIAPI* GetImage)(BADGE_IMAGE_PROTOCOL* This, intptr_t* X, intptr_t* Y, const uint8_t** Image);
  EFI_STATUS(EFIAPI* Release)(BADGE_IMAGE_PROTOCOL* This);
};
