#include "boot/options/option_names.h"

#include <algorithm>

#include "boot/launch/device_search.h"
#include "boot/legacy/legacy_groups.h"
#include "boot/legacy/legacy_names.h"
#include "boot/options/sata_port.h"
#include "engine/strings/device_path_text.h"
#include "engine/strings/names.h"
#include "engine/strings/strings.h"
#include "platform/uefi/devices/storage.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"
#include "resources/string_ids.h"

namespace {

constexpr uint32_t UnknownBlockSize = 0xFFFF;
constexpr unsigned MegabyteShift = 20;
constexpr size_t MaxControllerNameLength = 99;

bool NamesDrive(const DevicePathNode& Node) {
  constexpr PathKind Drives[] = {PathKind::Atapi, PathKind::Usb, PathKind::Sata, PathKind::Nvme, PathKind::LegacyDrive};
  return std::ranges::count(Drives, Node.Kind) != 0;
}

const EFI_BLOCK_IO_MEDIA* MediaOf(EFI_HANDLE Handle) {
  const auto* Device = HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(Handle);
  return Device ? Device->Media : nullptr;
}

/// Empty for a path without nodes.
Bytes WithoutLastNode(ByteSpan Path) {
  const auto Nodes = DevicePathNodes(Path);
  if (Nodes.empty()) return {};
  Bytes Shorter(Path.data(), Nodes.back().Whole.data());
  const ByteSpan End = FirstDevicePath(Path).last(sizeof(EFI_DEVICE_PATH_PROTOCOL));
  Shorter.insert(Shorter.end(), End.begin(), End.end());
  return Shorter;
}

// A path that starts at a partition is looked for on every drive.
std::optional<std::u16string> NameDrive(ByteSpan Path) {
  const Bytes Whole = ExpandHardDrivePath(Path);
  const ByteSpan Full = Whole.empty() ? Path : ByteSpan{Whole};
  const EFI_HANDLE Disk = GetWholeDiskHandle(LocateDevicePath(EFI_BLOCK_IO_PROTOCOL::Guid, Full));
  if (!Disk) return std::nullopt;
  const std::u16string Model = GetDriveControllerName(Disk);
  const std::u16string_view Kind = NameDriveKind(Full);
  return Model.empty() ? std::u16string(Kind) : Format(u"%s: %s", Kind, Model);
}

// The NVMe driver names a namespace "serial-model-id", each field padded to its width: the model is what a user knows.
std::u16string ModelOf(std::u16string_view Name) {
  const size_t First = Name.find(u'-'), Second = Name.find(u'-', First + 1);
  const bool IsPadded = First != Name.npos && First > 0 && Name[First - 1] == u' ';
  if (!IsPadded || Second == Name.npos || Name.find(u'-', Second + 1) != Name.npos) return std::u16string(Name);
  const std::u16string_view Model = Name.substr(First + 1, Second - First - 1);
  const size_t Start = std::min(Model.find_first_not_of(u' '), Model.size());
  return std::u16string(Model.substr(Start, Model.find_last_not_of(u' ') + 1 - Start));
}

}  // namespace

void TrimTrailingBlanks(std::u16string& Text) { Text.erase(Text.find_last_not_of(u' ') + 1); }

std::u16string NameDevicePath(ByteSpan Path) {
  if (auto Drive = NameDrive(Path)) return std::move(*Drive);
  return GetLegacyDevicePathName(Path, 0, {}).value_or(DevicePathToDisplayText(Path));
}

std::u16string GetBootOptionDisplayName(const BOOT_OPTION& Option) {
  return Option.IsLegacyGroup() ? GetBbsGroupDisplayName(Option) : Option.Description;
}

std::u16string GetBbsGroupDisplayName(const BOOT_OPTION& Option) {
  if (Option.LegacyDevices.empty()) return Option.Description;
  const auto Group = GetCachedLegacyGroup(Option);
  if (!Group || Group->Entries.empty()) return {};
  if (LEGACY_DEV_ORDER_GROUP::IsDisabled(Group->Entries.front())) return GetHiiString(Str::BbsGroupDisabled);
  const auto First = std::ranges::find(Option.LegacyDevices, Group->Entries.front(), &LEGACY_DEVICE::BbsIndex);
  return First == Option.LegacyDevices.end() ? Option.Description : First->Name;
}

std::optional<std::u16string> GetDriveSizeSuffix(ByteSpan Path) {
  const auto* Media = MediaOf(GetWholeDiskHandle(LocateDevicePath(EFI_BLOCK_IO_PROTOCOL::Guid, Path)));
  if (!Media || !Media->MediaPresent || Media->BlockSize == UnknownBlockSize) return std::nullopt;
  return Format(u" (%dMB) ", (Media->LastBlock + 1) * Media->BlockSize >> MegabyteShift);
}

std::optional<std::u16string> GetDevicePathSizeSuffix(ByteSpan Path) {
  return std::ranges::any_of(DevicePathNodes(Path), NamesDrive) ? GetDriveSizeSuffix(Path) : std::nullopt;
}

EFI_HANDLE GetWholeDiskHandle(EFI_HANDLE BlockDevice) {
  for (EFI_HANDLE Handle = BlockDevice; const auto* Media = MediaOf(Handle);) {
    if (!Media->LogicalPartition) return Handle;
    const Bytes Parent = WithoutLastNode(DevicePathOf(Handle));
    Handle = Parent.empty() ? nullptr : LocateDevicePath(EFI_BLOCK_IO_PROTOCOL::Guid, Parent);
  }
  return BlockDevice;
}

std::u16string GetDriveControllerName(EFI_HANDLE Disk) {
  auto Name = GetControllerName(Disk);
  for (Bytes Path = WithoutLastNode(DevicePathOf(Disk)); !Name && !Path.empty(); Path = WithoutLastNode(Path)) {
    if (const EFI_HANDLE Controller = LocateDevicePath(EFI_DEVICE_PATH_PROTOCOL::Guid, Path))
      Name = GetControllerName(Controller, Disk);
  }
  return DriveModelOf(Name.value_or(u""));
}

std::u16string DriveModelOf(std::u16string_view ControllerName) {
  std::u16string Text = ModelOf(ControllerName).substr(0, MaxControllerNameLength);
  TrimTrailingBlanks(Text);
  return Text;
}

std::optional<std::u16string> BuildDriveDescription(ByteSpan ShortPath, const std::u16string& Description) {
  const Bytes Path = ExpandHardDrivePath(ShortPath);
  if (Path.empty()) return std::nullopt;
  if (!LocateDevicePath(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid, Path))
    return Format(GetHiiString(Str::DriveNotPresentFormat), Description);

  const EFI_HANDLE Partition = LocateDevicePath(EFI_BLOCK_IO_PROTOCOL::Guid, Path);
  const EFI_HANDLE Disk = GetWholeDiskHandle(Partition);
  if (Disk == Partition) return std::nullopt;

  const std::u16string Model = GetDriveControllerName(Disk);
  switch (const uint16_t Port = GetSataPortIndex(Disk)) {
    // A name made from the drive has its model already.
    case UnknownSataPort:
      return Model.empty() || Description.find(Model) != Description.npos ? Description
                                                                          : Format(u"%s (%s)", Description, Model);
    case M2SocketPort: return Format(u"%s (M.2: %s)", Description, Model);
    default: return Format(u"%s (SATA_%d: %s)", Description, Port + 1, Model);
  }
}

void AddDrivePortToBootNames() {
  for (BOOT_OPTION& Option : gBootOptions) {
    if (auto Longer = BuildDriveDescription(Option.DevicePath, Option.Description))
      Option.Description = std::move(*Longer);
  }
}
