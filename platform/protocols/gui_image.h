// The board's store of pictures for the graphical setup. Pictures come in packages, and are named by the package's
// GUID and an id. The functions take no This.
//
// Setup asks for the pictures of IMAGE_PACKAGE_GUID by the ids of resources/image_ids.h (Img::), which
// tools/images.py makes together with the package that board/pictures/ serves; a board that draws its own pictures
// gives them the same ids and sizes. A picture is a whole PNG, BMP or JPEG file. The ids from 2385 on, two series of
// 30, are asked for with GetIndexedImage, Kind 28 and Index from 0 to 29: the frames of an animation. A picture that
// is missing is left out, and without the cursor's pictures (Img::CursorArrow, Img::CursorHand) the pointer has none.
#pragma once

#include <cstddef>

#include "platform/uefi/base.h"

// The package that holds the pictures of resources/images.
inline constexpr EFI_GUID IMAGE_PACKAGE_GUID = "CC5840D2-D8EA-459E-BAF4-349AC710EBBE"_guid;

struct GUI_IMAGE_PROTOCOL {
  static constexpr EFI_GUID Guid = "DE97C321-8C29-4AA7-8543-18F4C3949A18"_guid;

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
