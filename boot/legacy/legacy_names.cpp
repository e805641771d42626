#include "boot/legacy/legacy_names.h"

#include "boot/options/option_names.h"
#include "engine/strings/strings.h"
#include "platform/hardware/hardware.h"
#include "platform/uefi/devices/storage.h"
#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"
#include "resources/string_ids.h"

namespace {

constexpr size_t MaxNameLength = 50;
constexpr char16_t Unknown[] = u"Unknown";

constexpr size_t SataCapabilitiesWord = 76;
constexpr uint16_t SataSpeedBits = 0x0006;
constexpr uint16_t NotReported = 0xFFFF;
constexpr uint8_t UsbPhysicalClass = 5;
constexpr uint8_t UsbMassStorageClass = 8;

/// A number in a node's payload.
struct Field {
  uint8_t Offset = 0;
  uint8_t Width = 0;
};

/// The nodes whose name is a format and up to two of their fields.
struct NodeName {
  PathKind Kind;
  EFI_STRING_ID Format;
  Field First{};
  Field Second{};
};

constexpr NodeName NodeNames[] = {
    {PathKind::Scsi, Str::ScsiFormat, {0, 2}, {2, 2}},
    {PathKind::FibreChannel, Str::FibreChannelFormat, {4, 8}, {12, 8}},
    {PathKind::Ieee1394, Str::Ieee1394Device},
    {PathKind::Usb, Str::UsbPortFormat, {0, 1}},
    {PathKind::I2o, Str::I2oFormat, {0, 4}},
    {PathKind::Infiniband, Str::InfiniBandFormat, {36, 8}},
    {PathKind::MessagingVendor, Str::VendorDevice},
    {PathKind::Ipv4, Str::Ipv4Format, {8, 2}},
    {PathKind::Ipv6, Str::Ipv6Format, {32, 2}},
    {PathKind::Uart, Str::UartFormat, {4, 8}},
    {PathKind::LogicalUnit, Str::LogicalUnitFormat, {0, 1}},
    {PathKind::Sata, Str::SataDeviceFormat, {0, 2}},
    {PathKind::Iscsi, Str::IscsiFormat, {4, 8}},
};

struct [[gnu::packed]] LegacyDriveNode {
  uint8_t Bus;
  uint8_t Device;
  uint8_t Function;
  uint64_t DriveNumber;
};

uint64_t ReadField(ByteReader& In, Field Where) {
  In.Seek(Where.Offset);
  return In.Uint(Where.Width);
}

/// In the BBS table the ATA drives follow the floppy, two to a channel.
bool IsSerialAta(uint16_t BbsIndex, std::span<const HDD_INFO> Channels) {
  const size_t Drive = size_t{BbsIndex} - 1;
  if (Drive / 2 >= Channels.size()) return false;
  const uint16_t Capabilities = Channels[Drive / 2].IdentifyDrive[Drive % 2][SataCapabilitiesWord];
  return Capabilities != NotReported && (Capabilities & SataSpeedBits);
}

std::u16string NameAtaPort(ByteReader& In, bool Serial) {
  constexpr EFI_STRING_ID ParallelPorts[] = {Str::PrimaryMaster, Str::PrimarySlave, Str::SecondaryMaster,
                                             Str::SecondarySlave};
  const auto [Secondary, Slave] = In.Read<std::array<uint8_t, 2>>();
  const size_t Port = Secondary * 2 + Slave;
  if (Serial) return Format(GetHiiString(Str::SataPortFormat), Port);
  return Port < std::size(ParallelPorts) ? GetHiiString(ParallelPorts[Port]) : u"";
}

std::u16string NameMacAddress(ByteReader& In) {
  std::string Digits;
  for (const uint8_t Byte : In.Read<std::array<uint8_t, 6>>()) Digits += FormatAscii(":%02X", Byte);
  return Format(GetHiiString(Str::MacFormat), Digits.substr(1));
}

std::u16string NameUsbClass(ByteReader& In) {
  const uint8_t Class = In.Read<USB_CLASS_NODE>().Class;
  const EFI_STRING_ID Name = Class == UsbPhysicalClass      ? Str::UsbPhysicalFormat
                             : Class == UsbMassStorageClass ? Str::UsbMassStorageFormat
                                                            : Str::UsbClassFormat;
  return Format(GetHiiString(Name), Class);
}

/// Empty for a node that names nothing. One that is too short fails the reader.
std::u16string NameNode(PathKind Kind, ByteReader& In, bool SerialAta) {
  if (Kind == PathKind::Atapi) return NameAtaPort(In, SerialAta);
  if (Kind == PathKind::Mac) return NameMacAddress(In);
  if (Kind == PathKind::UsbClass) return NameUsbClass(In);
  for (const NodeName& Name : NodeNames) {
    if (Name.Kind == Kind)
      return Format(GetHiiString(Name.Format), ReadField(In, Name.First), ReadField(In, Name.Second));
  }
  return {};
}

std::u16string NameDeviceType(uint16_t Type) {
  switch (Type) {
    case BBS_FLOPPY: return GetHiiString(Str::FloppyDrive);
    case BBS_HARDDISK: return GetHiiString(Str::HardDrive);
    case BBS_CDROM: return GetHiiString(Str::OpticalDrive);
    case BBS_USB: return GetHiiString(Str::UsbDrive);
    case BBS_EMBED_NETWORK: return GetHiiString(Str::EmbeddedNetwork);
    case BBS_BEV_DEVICE: return GetHiiString(Str::BootEntryVector);
    default: return Unknown;
  }
}

std::u16string ReadRealModeText(uint32_t Address) {
  std::u16string Text;
  while (Text.size() < MaxNameLength) {
    const uint8_t Character = Hardware::ReadMmio8(Address++);
    if (!Character) break;
    Text += Character;
  }
  return Text;
}

/// A drive behind an option ROM has no handle of its own, but the legacy BIOS offers it as a block device.
ByteSpan FindLegacyDrivePath(const BBS_TABLE& Entry) {
  for (const EFI_HANDLE Handle : LocateHandles<EFI_BLOCK_IO_PROTOCOL>()) {
    for (const DevicePathNode& Node : DevicePathNodes(DevicePathOf(Handle))) {
      const auto Drive = Node.Kind == PathKind::LegacyDrive ? ReadAt<LegacyDriveNode>(Node.Payload()) : std::nullopt;
      if (Drive && Drive->Bus == Entry.Bus && Drive->Device == Entry.Device && Drive->Function == Entry.Function &&
          Drive->DriveNumber == Entry.AssignedDriveNumber)
        return DevicePathOf(Handle);
    }
  }
  return {};
}

}  // namespace

std::optional<std::u16string> GetLegacyDevicePathName(ByteSpan Path, uint16_t BbsIndex,
                                                      std::span<const HDD_INFO> Channels) {
  std::optional<std::u16string> Name;
  for (const DevicePathNode& Node : DevicePathNodes(Path)) {
    ByteReader In{Node.Payload()};
    const std::u16string Text = NameNode(Node.Kind, In, IsSerialAta(BbsIndex, Channels));
    if (In.Ok() && !Text.empty()) Name = Text;
  }
  return Name;
}

std::u16string BuildLegacyDeviceName(const BbsInfo& Info, uint16_t BbsIndex) {
  const BBS_TABLE& Entry = Info.Devices[BbsIndex];
  ByteSpan Path = DevicePathOf(Entry.DeviceHandle);
  std::u16string Name = Entry.Description.Linear()
                            ? ReadRealModeText(Entry.Description.Linear())
                            : Format(u"%s %s", GetLegacyDevicePathName(Path, BbsIndex, Info.Channels).value_or(Unknown),
                                     NameDeviceType(Entry.DeviceType));

  if (Path.empty() && Entry.DeviceType != BBS_CDROM) Path = FindLegacyDrivePath(Entry);
  if (const auto Size = GetDevicePathSizeSuffix(Path)) {
    TrimTrailingBlanks(Name);
    Name = Format(u"%s %s ", Name, *Size);
  }
  return Name.substr(0, MaxNameLength);
}
