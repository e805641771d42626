// A driver that publishes its form at once. Its store is a named variable, which setup reads and writes itself.
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/hii/hii.h"
#include "platform/uefi/protocol.h"
#include "tests/priorities/stores.h"

EFI_STATUS PrioritiesDriverMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  static Bytes Path = MakeDevicePath(PathKind::HardwareVendor, AsBytes(Priorities::FormSetGuid));
  EFI_HANDLE Owner = nullptr;
  InstallProtocol(Owner, *reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(Path.data()));
  auto* Database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  auto* Packages = HandleProtocol<EFI_HII_PACKAGE_LIST_HEADER>(gImageHandle, EFI_HII_PACKAGE_LIST_PROTOCOL_GUID);
  EFI_HII_HANDLE Forms = nullptr;
  return Database->NewPackageList(Database, Packages, Owner, &Forms);
}
