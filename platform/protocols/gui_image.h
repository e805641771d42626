// The board's store of pictures for the graphical setup. Pictures come in packages, and are named by the package's
// GUID and an id. The functions take no This.
#pragma once

#include <cstddef>

#include "platform/uefi/base.h"

// The package that holds the pictures of resources/images.
inline constexpr EFI_GUID IMAGE_PACKAGE_GUID{
    0xCC5840D2, 0xD8EA, 0x459E, {0xBA, 0xF4, 0x34, 0x9A, 0xC7, 0x10, 0xEB, 0xBE}};

struct GUI_IMAGE_PROTOCOL {
  static constexpr EFI_GUID Guid{0xDE97C321, 0x8C29, 0x4AA7, {0x85, 0x43, 0x18, 0xF4, 0xC3, 0x94, 0x9A, 0x18}};

  void* Unused1To16[16];
  EFI_STATUS(EFIAPI* OpenPackage)(const EFI_GUID* Package);
  // Gives an encoded file, which the protocol owns until the package is closed. Opens the package when it has to.
  EFI_STATUS(EFIAPI* GetImage)(const EFI_GUID* Package, uint16_t Id, const uint8_t** Data, size_t* Size);
  EFI_STATUS(EFIAPI* ClosePackage)(const EFI_GUID* Package);
  // The same for a picture that is frame Index of a series. Kind is for boards that keep series apart from the rest.
  EFI_STATUS(EFIAPI* GetIndexedImage)
  (const EFI_GUID* Package, uint16_t Id, uint32_t Kind, uint32_t Index, const uint8_t** Data, size_t* Size);
};
static_assert(offsetof(GUI_IMAGE_PROTOCOL, GetImage) == 136 && offsetof(GUI_IMAGE_PROTOCOL, GetIndexedImage) == 152);
