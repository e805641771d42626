#include "boot/launch/device_search.h"

#include <algorithm>

#include "boot/launch/image_loading.h"
#include "platform/uefi/bus/usb.h"
#include "platform/uefi/devices/file.h"
#include "platform/uefi/devices/storage.h"
#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/formats/load_option.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"

namespace {

std::optional<HARD_DRIVE_NODE> AsPartition(const DevicePathNode& Node) {
  return Node.Kind == PathKind::HardDrive ? ReadAt<HARD_DRIVE_NODE>(Node.Payload()) : std::nullopt;
}

bool IsPartition(EFI_HANDLE Handle, const HARD_DRIVE_NODE& Wanted) {
  const auto Nodes = DevicePathNodes(DevicePathOf(Handle));
  if (Nodes.empty() || !HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(Handle)->Media->LogicalPartition) return false;
  const auto Partition = AsPartition(Nodes.back());
  return Partition && Partition->PartitionNumber == Wanted.PartitionNumber &&
         Partition->SignatureType == Wanted.SignatureType && Partition->Signature == Wanted.Signature;
}

bool MatchesUsbClass(ByteSpan Payload, const EFI_USB_DEVICE_DESCRIPTOR& Device) {
  const auto Matches = []<class T>(T Wanted, T Actual) { return Wanted == Actual || Wanted == static_cast<T>(~T{}); };
  const auto Node = ReadAt<USB_CLASS_NODE>(Payload);
  return Node && Matches(Node->VendorId, Device.VendorId) && Matches(Node->ProductId, Device.ProductId) &&
         Matches(Node->Class, Device.DeviceClass) && Matches(Node->SubClass, Device.DeviceSubClass) &&
         Matches(Node->Protocol, Device.DeviceProtocol);
}

/// Empty when the device has none.
std::u16string ReadSerialNumber(EFI_USB_IO_PROTOCOL* Usb, const EFI_USB_DEVICE_DESCRIPTOR& Device) {
  uint16_t* Languages = nullptr;
  uint16_t TableSize = 0;
  char16_t* Text = nullptr;
  if (!Device.SerialNumberString || EFI_ERROR(Usb->UsbGetSupportedLanguages(Usb, &Languages, &TableSize)) ||
      TableSize < sizeof *Languages ||
      EFI_ERROR(Usb->UsbGetStringDescriptor(Usb, Languages[0], Device.SerialNumberString, &Text)))
    return {};
  return PoolPtr<char16_t>{Text}.get();
}

bool MatchesUsbSerialNumber(ByteSpan Payload, EFI_USB_IO_PROTOCOL* Usb, const EFI_USB_DEVICE_DESCRIPTOR& Device) {
  ByteReader In{Payload};
  [[maybe_unused]] const auto [Interface, VendorId, ProductId] = In.Read<std::array<uint16_t, 3>>();
  const std::u16string Serial = In.Utf16Field(In.Remaining() / sizeof(char16_t));
  return In.Ok() && VendorId == Device.VendorId && ProductId == Device.ProductId &&
         Serial == ReadSerialNumber(Usb, Device);
}

bool IsUsbDevice(EFI_HANDLE Handle, const DevicePathNode& Wanted) {
  auto* Usb = HandleProtocol<EFI_USB_IO_PROTOCOL>(Handle);
  EFI_USB_DEVICE_DESCRIPTOR Device{};
  if (EFI_ERROR(Usb->UsbGetDeviceDescriptor(Usb, &Device))) return false;
  return Wanted.Kind == PathKind::UsbClass ? MatchesUsbClass(Wanted.Payload(), Device)
                                           : MatchesUsbSerialNumber(Wanted.Payload(), Usb, Device);
}

/// Whatever has the disk open: a file system on the whole of it, or its partitions.
std::vector<EFI_HANDLE> ListDiskUsers(EFI_HANDLE Disk) {
  EFI_OPEN_PROTOCOL_INFORMATION_ENTRY* Entries = nullptr;
  size_t Count = 0;
  if (EFI_ERROR(gBS->OpenProtocolInformation(Disk, &EFI_DISK_IO_PROTOCOL::Guid, &Entries, &Count))) return {};
  std::vector<EFI_HANDLE> Users;
  for (const auto& Entry : std::span{Entries, Count}) Users.push_back(Entry.ControllerHandle);
  FreeAndNull(Entries);
  return Users;
}

bool HasDefaultLoader(EFI_HANDLE Volume) {
  if (!HasProtocol(Volume, EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid)) return false;
  const LoadResult Trial = LoadBootImage(MakeFileDevicePath(Volume, REMOVABLE_MEDIA_FILE));
  if (Trial) gBS->UnloadImage(Trial.Image);
  return static_cast<bool>(Trial);
}

uint32_t PartitionNumberOf(EFI_HANDLE Volume) {
  const auto Nodes = DevicePathNodes(DevicePathOf(Volume));
  const auto Partition = Nodes.empty() ? std::nullopt : AsPartition(Nodes.back());
  return Partition ? Partition->PartitionNumber : 0;
}

bool HoldsDefaultLoader(EFI_HANDLE Volume) {
  return static_cast<bool>(File::OpenVolume(Volume).Open(REMOVABLE_MEDIA_FILE));
}

/// A path that ends at a disk means the first of its file systems, the disk's own or a partition's, that holds the
/// default loader; the disk's drivers are connected first, as a disk may not have been.
EFI_HANDLE FindDiskBootFileSystem(ByteSpan Path) {
  ByteSpan Remaining;
  const EFI_HANDLE Disk = LocateDevicePath(EFI_BLOCK_IO_PROTOCOL::Guid, Path, &Remaining);
  if (!Disk || !DevicePathNodes(Remaining).empty()) return nullptr;
  gBS->ConnectController(Disk, nullptr, nullptr, true);
  const ByteSpan DiskPath = DevicePathOf(Disk);
  auto Volumes = LocateHandles<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>();
  std::erase_if(Volumes, [&](EFI_HANDLE Volume) { return !DevicePathStartsWith(DevicePathOf(Volume), DiskPath); });
  std::ranges::stable_sort(Volumes, {}, PartitionNumberOf);
  const auto Found = std::ranges::find_if(Volumes, HoldsDefaultLoader);
  return Found == Volumes.end() ? nullptr : *Found;
}

}  // namespace

Bytes ExpandHardDrivePath(ByteSpan ShortPath) {
  const auto Nodes = DevicePathNodes(ShortPath);
  const auto Wanted = Nodes.empty() ? std::nullopt : AsPartition(Nodes.front());
  if (!Wanted) return {};
  for (const EFI_HANDLE Handle : LocateHandles<EFI_BLOCK_IO_PROTOCOL>()) {
    if (IsPartition(Handle, *Wanted))
      return JoinDevicePaths(DevicePathOf(Handle), ShortPath.subspan(Nodes.front().Whole.size()));
  }
  return {};
}

EFI_HANDLE FindUsbBootFileSystem(ByteSpan Path) {
  const auto Nodes = DevicePathNodes(Path);
  if (Nodes.empty() || (Nodes.front().Kind != PathKind::UsbClass && Nodes.front().Kind != PathKind::UsbWwid))
    return nullptr;
  for (const EFI_HANDLE Device : LocateHandles<EFI_USB_IO_PROTOCOL>()) {
    if (!IsUsbDevice(Device, Nodes.front())) continue;
    const auto Volumes = ListDiskUsers(Device);
    if (const auto Found = std::ranges::find_if(Volumes, HasDefaultLoader); Found != Volumes.end()) return *Found;
  }
  return nullptr;
}

EFI_HANDLE FindRemovableMediaFileSystem(ByteSpan Path) {
  if (const EFI_HANDLE Volume = FindUsbBootFileSystem(Path)) return Volume;
  ByteSpan Remaining;
  const EFI_HANDLE Volume = LocateDevicePath(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid, Path, &Remaining);
  if (Volume && DevicePathNodes(Remaining).empty()) return Volume;
  return FindDiskBootFileSystem(Path);
}
