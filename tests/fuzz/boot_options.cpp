// Boot####, Key#### and everything that walks the device path of an option that was accepted.
#include "boot/launch/device_search.h"
#include "boot/legacy/legacy_names.h"
#include "boot/options/key_options.h"
#include "boot/options/option_names.h"
#include "engine/strings/device_path_text.h"
#include "tests/host/machine.h"

namespace {

void PowerOnWithDrives() {
  Host::PowerOn();
  Host::Drive::AttachUsb();
  Host::Drive::Attach(JoinDevicePaths(Host::SataDevicePath(0), Host::PartitionDevicePath(0, {})), false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  // The comma expression in a static initialiser runs once, on the first input, so the machine and
  // its drives are set up a single time and reused by the inputs that follow.
  [[maybe_unused]] static const bool Ready = (PowerOnWithDrives(), true);
  ParseKeyOption({Data, Size});
  // The functions below get only a path from an option that the parser accepted; raw bytes never
  // reach them.
  if (const auto Option = ParseLoadOption({Data, Size})) {
    const ByteSpan Path = Option->DevicePath;
    IsLegacyPath(Path);
    GetDevicePathSizeSuffix(Path);
    BuildDriveDescription(Path, Option->Description);
    FindRemovableMediaFileSystem(Path);
    GetLegacyDevicePathName(Path, 0, {});
    DevicePathToDisplayText(Path);
  }
  return 0;
}
