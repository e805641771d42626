#include "platform/protocols/firmware_identity.h"

#include "platform/uefi/formats/firmware_volume.h"

FirmwareIdentity ReadFirmwareIdentity(ByteReader& In) {
  constexpr size_t ModelSize = 48, VersionPartSize = 4, DateSize = 16;
  return {In.AsciiField(ModelSize), In.AsciiField(VersionPartSize), In.AsciiField(VersionPartSize),
          In.AsciiField(DateSize)};
}

FirmwareIdentity RunningFirmware() {
  const PoolBuffer Record = ReadRawSectionFromVolumes(FIRMWARE_IDENTITY_FILE_GUID);
  ByteReader In{Record};
  return ReadFirmwareIdentity(In);
}
