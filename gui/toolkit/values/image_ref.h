// The name of a picture: an id in an image package, or, with id 0, the GUID of a firmware file or of registered pixels.
#pragma once

#include "platform/protocols/gui_image.h"

struct ImageRef {
  constexpr ImageRef() = default;
  constexpr ImageRef(uint16_t Id) : Id(Id) {}
  constexpr ImageRef(const EFI_GUID& Guid, uint16_t Id = 0) : Guid(Guid), Id(Id) {}

  // Whether it names a picture at all.
  constexpr explicit operator bool() const { return *this != ImageRef{}; }
  bool operator==(const ImageRef&) const = default;

  EFI_GUID Guid = IMAGE_PACKAGE_GUID;
  uint16_t Id = 0;
};
