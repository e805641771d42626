// Device paths, handled as checked byte spans that include their end node.
#pragma once

#include <string>

#include "platform/uefi/services.h"

struct EFI_DEVICE_PATH_PROTOCOL {
  static constexpr EFI_GUID Guid = "09576E91-6D3F-11D2-8E39-00A0C969723B"_guid;
  uint8_t Type;
  uint8_t SubType;
  uint8_t Length[2];
};

struct EFI_DEVICE_PATH_TO_TEXT_PROTOCOL {
  static constexpr EFI_GUID Guid = "8B843E20-8132-4852-90CC-551A4E4A7F1C"_guid;
  char16_t*(EFIAPI* ConvertDeviceNodeToText)(const EFI_DEVICE_PATH_PROTOCOL* Node, BOOLEAN DisplayOnly,
                                             BOOLEAN AllowShortcuts);
  char16_t*(EFIAPI* ConvertDevicePathToText)(const EFI_DEVICE_PATH_PROTOCOL* Path, BOOLEAN DisplayOnly,
                                             BOOLEAN AllowShortcuts);
};

struct EFI_DEVICE_PATH_FROM_TEXT_PROTOCOL {
  static constexpr EFI_GUID Guid = "05C99A21-C70F-4AD2-8A5F-35DF3343F51E"_guid;
  EFI_DEVICE_PATH_PROTOCOL*(EFIAPI* ConvertTextToDeviceNode)(const char16_t* Text);
  EFI_DEVICE_PATH_PROTOCOL*(EFIAPI* ConvertTextToDevicePath)(const char16_t* Text);
};

enum class PathType : uint8_t { Hardware = 1, Acpi, Messaging, Media, Bbs, End = 0x7F };

// A node's type in the high byte and its subtype in the low one.
enum class PathKind : uint16_t {
  Pci = 0x0101,
  PcCard,
  MemoryMapped,
  HardwareVendor,
  Controller,
  Acpi = 0x0201,
  AcpiExtended,
  AcpiAdr,
  Atapi = 0x0301,
  Scsi,
  FibreChannel,
  Ieee1394,
  Usb,
  I2o,
  Infiniband = 0x0309,
  MessagingVendor,
  Mac,
  Ipv4,
  Ipv6,
  Uart,
  UsbClass,
  UsbWwid,
  LogicalUnit,
  Sata,
  Iscsi,
  Vlan,
  Nvme = 0x0317,
  Uri,
  HardDrive = 0x0401,
  CdRom,
  MediaVendor,
  FilePath,
  MediaProtocol,
  FirmwareFile,
  FirmwareVolume,
  Bbs = 0x0501,
  LegacyDrive = 0x0509,  // The board's own: a drive that only the legacy BIOS can reach.
  EndInstance = 0x7F01,
  EndEntire = 0x7FFF,
};

struct DevicePathNode {
  PathKind Kind;  // Without the type's high bit.
  ByteSpan Whole;

  PathType Type() const { return static_cast<PathType>(static_cast<uint16_t>(Kind) >> 8); }
  ByteSpan Payload() const { return Whole.subspan(sizeof(EFI_DEVICE_PATH_PROTOCOL)); }
};

// The payload of a hard-drive node: a partition.
struct [[gnu::packed]] HARD_DRIVE_NODE {
  static constexpr uint8_t MbrSignature = 1;
  static constexpr uint8_t GuidSignature = 2;

  uint32_t PartitionNumber;
  uint64_t Start;
  uint64_t Size;
  std::array<uint8_t, 16> Signature;
  uint8_t TableType;
  uint8_t SignatureType;
};
static_assert(sizeof(HARD_DRIVE_NODE) == 38);

// The payload of a USB-class node: any device like this one. A field of all ones matches every value.
struct [[gnu::packed]] USB_CLASS_NODE {
  uint16_t VendorId;
  uint16_t ProductId;
  uint8_t Class;
  uint8_t SubClass;
  uint8_t Protocol;
};

// The first whole path that the bytes begin with; empty when they hold none.
ByteSpan FirstDevicePath(ByteSpan Data);
inline bool IsWellFormedDevicePath(ByteSpan Data) { return !FirstDevicePath(Data).empty(); }

// The nodes before the final end node; none for a malformed path.
std::vector<DevicePathNode> DevicePathNodes(ByteSpan Path);

// What the user calls the drive that the path leads to: "NVMe Drive", "USB Drive"... The board names its own boot
// options so, and the driver an option that came without a name.
std::u16string_view NameDriveKind(ByteSpan Path);

// The bytes of a path that the firmware gave us; empty for null.
ByteSpan DevicePathBytes(const EFI_DEVICE_PATH_PROTOCOL* Path);
ByteSpan DevicePathOf(EFI_HANDLE Handle);

inline const EFI_DEVICE_PATH_PROTOCOL* AsDevicePath(ByteSpan Path) {
  return reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Path.data());
}

// A path of one node.
Bytes MakeDevicePath(PathKind Kind, ByteSpan Payload);
// The nodes of both paths; an empty or malformed one counts as having none.
Bytes JoinDevicePaths(ByteSpan First, ByteSpan Second);
// A file's path, behind the device's own when a device is given.
Bytes MakeFileDevicePath(EFI_HANDLE Device, std::u16string_view FileName);

bool DevicePathStartsWith(ByteSpan Path, ByteSpan Prefix);

// The handle with the protocol whose path is the longest prefix of Path, or null. Remaining gets the rest of Path.
EFI_HANDLE LocateDevicePath(const EFI_GUID& Protocol, ByteSpan Path, ByteSpan* Remaining = nullptr);
