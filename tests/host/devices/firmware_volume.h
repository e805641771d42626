// The firmware volume, holding the data sections of the built image. A test may add, change and remove files.
#pragma once

#include <map>
#include <string>

#include "platform/uefi/formats/firmware_volume.h"

namespace Host {

class FirmwareVolume : public EFI_FIRMWARE_VOLUME2_PROTOCOL {
 public:
  struct Section {
    EFI_SECTION_TYPE Type;
    Bytes Data;  // What ReadSection returns.
  };

  void Mount(const std::string& Folder);

  EFI_HANDLE Handle = nullptr;
  std::map<EFI_GUID, std::vector<Section>> Files;

 private:
  Bytes mPath;
};
FirmwareVolume& Volume();

EFI_GUID SetupDriverFile();
EFI_GUID ParseGuid(const std::string& Text);

}  // namespace Host
