// The board's hash service, with which the setup driver takes the fingerprints of secure-boot certificates.
#pragma once

#include "platform/uefi/base.h"

constexpr EFI_GUID EFI_HASH_ALGORITHM_SHA256_GUID = "51AA59DE-FDF2-4EA3-BC63-875FB7842EE9"_guid;

struct PLATFORM_HASH_PROTOCOL {
  static constexpr EFI_GUID Guid = "5F87BA17-957D-433D-9E15-C0E7C8798899"_guid;

  void* Reserved[2];
  // Of Count elements, one after the other.
  EFI_STATUS(EFIAPI* Hash)
  (PLATFORM_HASH_PROTOCOL* This, const EFI_GUID* Algorithm, size_t Count, const uint8_t* const* Elements,
   const size_t* Sizes, uint8_t* Digest);
};
