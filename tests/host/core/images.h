// Loadable images. On the host an image file holds only a number, which stands for a function of the test.
#pragma once

#include <functional>
#include <list>

#include "platform/uefi/image.h"

namespace Host {

class ImageLoader {
 public:
  using Entry = std::function<EFI_STATUS(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable)>;

  // The contents of a file that runs Code when it is started. A LoadResult such as EFI_SECURITY_VIOLATION is what
  // LoadImage answers instead of success.
  Bytes Define(Entry Code, EFI_STATUS LoadResult = EFI_SUCCESS);
  // Runs a driver's entry with an image handle of its own.
  EFI_STATUS StartDriver(const Entry& Code);

  size_t WatchdogSeconds = 0;

  // For the boot services.
  EFI_HANDLE NewImageHandle(EFI_HANDLE Volume, const EFI_GUID& FileName);
  EFI_STATUS Load(const EFI_DEVICE_PATH_PROTOCOL* Path, ByteSpan Source, EFI_HANDLE* Image);
  EFI_STATUS Start(EFI_HANDLE Image);
  EFI_STATUS Unload(EFI_HANDLE Image);

 private:
  struct Definition {
    Entry Code;
    EFI_STATUS LoadResult;
  };
  struct Loaded {
    EFI_HANDLE Handle = nullptr;
    EFI_LOADED_IMAGE_PROTOCOL Protocol{};
    Bytes FilePath;
    Entry Code;
  };
  Loaded& Add(EFI_HANDLE Device, Bytes FilePath);

  std::vector<Definition> mDefinitions;
  std::list<Loaded> mLoaded;
};
ImageLoader& Images();

}  // namespace Host
