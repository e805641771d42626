#include "engine/strings/device_path_text.h"

#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/text/print.h"

namespace {

constexpr size_t MaxTextLength = 511;
constexpr uint8_t OldEndType = 0xFF;

std::u16string DescribePartition(ByteReader& In) {
  const auto Node = In.Read<HARD_DRIVE_NODE>();
  const uint32_t Number = Node.PartitionNumber;
  switch (Node.SignatureType) {
    case HARD_DRIVE_NODE::MbrSignature: return Format(u"HD(Part%d,Sig%08X)", Number, *ReadAt<uint32_t>(Node.Signature));
    case HARD_DRIVE_NODE::GuidSignature: return Format(u"HD(Part%d,Sig%g)", Number, *ReadAt<EFI_GUID>(Node.Signature));
    default: return Format(u"HD(Part%d,MBRType=%02x,SigType=%02x)", Number, Node.TableType, Node.SignatureType);
  }
}

// Empty for a kind of node that has no text of its own. A node that is too short fails the reader.
std::u16string DescribeKnownNode(PathKind Kind, ByteReader& In) {
  switch (Kind) {
    case PathKind::Pci: {
      const auto [Function, Device] = In.Read<std::array<uint8_t, 2>>();
      return Format(u"PCI(%X|%X)\\", Device, Function);
    }
    case PathKind::Atapi: {
      const auto [Secondary, Slave] = In.Read<std::array<uint8_t, 2>>();
      return Format(u"ATA(%s,%s)\\", Secondary ? u"Sec" : u"Pri", Slave ? u"Sl" : u"Ma");
    }
    case PathKind::Scsi: {
      const auto [Target, Unit] = In.Read<std::array<uint16_t, 2>>();
      return Format(u"SCSI(%x,%x)\\", Target, Unit);
    }
    case PathKind::Usb: {
      const auto [Port, Interface] = In.Read<std::array<uint8_t, 2>>();
      return Format(u"USB(%x,%x)\\", Port, Interface);
    }
    case PathKind::PcCard: return Format(u"Pccard(Socket %x)\\", In.U8());
    case PathKind::HardwareVendor: return Format(u"VenHw(%g)\\", In.Guid());
    case PathKind::MessagingVendor: return Format(u"VenMsg(%g)\\", In.Guid());
    case PathKind::MediaVendor: return Format(u"VenMedia(%g)\\", In.Guid());
    case PathKind::HardDrive: return DescribePartition(In);
    case PathKind::CdRom: return Format(u"CDROM(Entry%x)\\", In.U32());
    case PathKind::FilePath: return In.Utf16Field(In.Remaining() / sizeof(char16_t)) + u'\\';
    default: return {};
  }
}

std::u16string DescribeNode(const DevicePathNode& Node) {
  const auto Header = *ReadAt<EFI_DEVICE_PATH_PROTOCOL>(Node.Whole);
  if (Header.Type == OldEndType) return u"|";
  if (Node.Type() == PathType::Acpi || Node.Type() == PathType::End) return {};

  ByteReader In{Node.Payload()};
  const std::u16string Text = DescribeKnownNode(Node.Kind, In);
  return In.Ok() && !Text.empty() ? Text : Format(u"DevicePath(Type %x, SubType %x)", Header.Type, Header.SubType);
}

}  // namespace

std::u16string DevicePathToDisplayText(ByteSpan Path) {
  std::u16string Text;
  for (const DevicePathNode& Node : DevicePathNodes(Path)) {
    Text += DescribeNode(Node);
    if (Text.size() > MaxTextLength) return Text.substr(0, MaxTextLength);
  }
  return Text;
}
