// A file picked for an update: its headers, and the volumes, files and sections inside.
#include "update/capsule/capsule.h"

#include "platform/protocols/flash_update.h"
#include "tests/host/machine.h"
#include "tests/support/unpackers.h"
#include "update/capsule/volume_walker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  constexpr size_t UnpackLimit = 1 << 20;
  Host::PowerOn();
  Host::InstallUnpackers();
  const ByteSpan Input{Data, Size};
  FirmwareImageOf(Input);
  VolumeWalker Walker{UnpackLimit};
  for (const auto Found : {Walker.FindFfsSection(Input, FLASH_DRIVER_FILE_GUID, EFI_SECTION_PE32),
                           Walker.FindFfsSection(Input, EFI_SECTION_PE32)}) {
    if (Found) PoolBuffer::Copy(*Found);  // So that the sanitizer checks every byte of the answer.
  }
  return 0;
}
