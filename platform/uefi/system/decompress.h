// The platform's unpackers of firmware-volume sections.
#pragma once

#include "platform/uefi/base.h"

struct EFI_DECOMPRESS_PROTOCOL {
  static constexpr EFI_GUID Guid = "D8117CFE-94A6-11D4-9A3A-0090273FC14D"_guid;
  using Self = EFI_DECOMPRESS_PROTOCOL;
  EFI_STATUS(EFIAPI* GetInfo)
  (Self* This, const void* Source, uint32_t SourceSize, uint32_t* Size, uint32_t* ScratchSize);
  EFI_STATUS(EFIAPI* Decompress)
  (Self* This, const void* Source, uint32_t SourceSize, void* Destination, uint32_t Size, void* Scratch,
   uint32_t ScratchSize);
};

inline constexpr EFI_GUID LZMA_SECTION_GUID = "EE4E5898-3914-4259-9D6E-DC7BD79403CF"_guid;
inline constexpr EFI_GUID CRC32_SECTION_GUID = "FC1BCDB0-7D31-49AA-936A-A4600D9DD083"_guid;

// Installed under the GUID of the section format that it unpacks. The caller frees *Output.
struct EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL {
  EFI_STATUS(EFIAPI* ExtractSection)
  (const EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL* This, const void* Section, void** Output, size_t* OutputSize,
   uint32_t* Authentication);
};
