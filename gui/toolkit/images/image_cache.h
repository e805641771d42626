// Decodes each picture once and keeps it for the rest of the boot. A lookup that fails gives the default image, which
// is null unless some disk has an "invalid.png", and is tried again next time.
#pragma once

#include <string_view>

#include "gui/toolkit/views/view.h"

class CImageCache {
 public:
  static CImageCache& GetInstance();

  // A name as `OpenFileStream` takes it.
  SharedImage GetByPath(std::string_view Path);
  // A picture of an image package, by package and id.
  SharedImage GetById(const ImageRef& Image);
  // Keeps a copy of premultiplied pixels under `Key`, in place of what was there; `GetById` finds it with id 0.
  SharedImage RegisterPixels(ByteSpan Pixels, int32_t Width, int32_t Height, const EFI_GUID& Key);

 private:
  class Table;

  CImageCache();
  template <typename Loader>
  SharedImage Get(Table& Images, ByteSpan Key, Loader Load);

  Table& mByPath;
  Table& mById;
  Table& mByGuid;
  const SharedImage mDefaultImage;
};
