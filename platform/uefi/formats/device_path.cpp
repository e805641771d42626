#include "platform/uefi/formats/device_path.h"

#include <algorithm>

#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/protocol.h"

namespace {

constexpr size_t HeaderSize = sizeof(EFI_DEVICE_PATH_PROTOCOL);
constexpr uint8_t TypeMask = 0x7F;
constexpr uint8_t EndNode[HeaderSize] = {0x7F, 0xFF, HeaderSize, 0};

PathKind KindOf(const EFI_DEVICE_PATH_PROTOCOL& Header) {
  return static_cast<PathKind>((Header.Type & TypeMask) << 8 | Header.SubType);
}

size_t LengthOf(const EFI_DEVICE_PATH_PROTOCOL& Header) { return Header.Length[0] | Header.Length[1] << 8; }

std::optional<DevicePathNode> NodeAt(ByteSpan Data, size_t Offset) {
  const auto Header = ReadAt<EFI_DEVICE_PATH_PROTOCOL>(Data, Offset);
  if (!Header || LengthOf(*Header) < HeaderSize || LengthOf(*Header) > Data.size() - Offset) return std::nullopt;
  return DevicePathNode{KindOf(*Header), Data.subspan(Offset, LengthOf(*Header))};
}

// What lies before the end node of the first path.
std::optional<ByteSpan> BodyOf(ByteSpan Data) {
  size_t Offset = 0;
  while (const auto Node = NodeAt(Data, Offset)) {
    if (Node->Kind == PathKind::EndEntire) return Data.first(Offset);
    Offset += Node->Whole.size();
  }
  return std::nullopt;
}

}  // namespace

ByteSpan FirstDevicePath(ByteSpan Data) {
  const auto Body = BodyOf(Data);
  return Body ? Data.first(Body->size() + HeaderSize) : ByteSpan{};
}

std::vector<DevicePathNode> DevicePathNodes(ByteSpan Path) {
  std::vector<DevicePathNode> Nodes;
  ByteSpan Rest = BodyOf(Path).value_or(ByteSpan{});
  while (const auto Node = NodeAt(Rest, 0)) {
    Nodes.push_back(*Node);
    Rest = Rest.subspan(Node->Whole.size());
  }
  return Nodes;
}

std::u16string_view NameDriveKind(ByteSpan Path) {
  const auto Nodes = DevicePathNodes(Path);
  const auto Has = [&](PathKind Kind) { return std::ranges::count(Nodes, Kind, &DevicePathNode::Kind) != 0; };
  if (Has(PathKind::CdRom)) return u"Optical Disc";
  if (Has(PathKind::Usb)) return u"USB Drive";
  if (Has(PathKind::Nvme)) return u"NVMe Drive";
  if (Has(PathKind::Sata)) return u"SATA Drive";
  return u"Drive";
}

ByteSpan DevicePathBytes(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  if (!Path) return {};
  const auto* Start = reinterpret_cast<const uint8_t*>(Path);
  for (size_t Size = 0;;) {
    const auto& Header = *reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL*>(Start + Size);
    if (LengthOf(Header) < HeaderSize) return {};
    if (KindOf(Header) == PathKind::EndEntire) return {Start, Size + HeaderSize};
    Size += LengthOf(Header);
  }
}

ByteSpan DevicePathOf(EFI_HANDLE Handle) { return DevicePathBytes(HandleProtocol<EFI_DEVICE_PATH_PROTOCOL>(Handle)); }

Bytes MakeDevicePath(PathKind Kind, ByteSpan Payload) {
  return ByteWriter{}
      .U16Be(static_cast<uint16_t>(Kind))
      .U16(static_cast<uint16_t>(HeaderSize + Payload.size()))
      .Append(Payload)
      .Append(EndNode)
      .Take();
}

Bytes JoinDevicePaths(ByteSpan First, ByteSpan Second) {
  ByteWriter Out;
  for (const ByteSpan Path : {First, Second}) Out.Append(BodyOf(Path).value_or(ByteSpan{}));
  return Out.Append(EndNode).Take();
}

Bytes MakeFileDevicePath(EFI_HANDLE Device, std::u16string_view FileName) {
  const Bytes FileNode = MakeDevicePath(PathKind::FilePath, ByteWriter{}.Utf16Z(FileName).Take());
  return JoinDevicePaths(Device ? DevicePathOf(Device) : ByteSpan{}, FileNode);
}

bool DevicePathStartsWith(ByteSpan Path, ByteSpan Prefix) {
  const auto Body = BodyOf(Prefix);
  return Body && Body->size() <= Path.size() && std::ranges::equal(*Body, Path.first(Body->size()));
}

EFI_HANDLE LocateDevicePath(const EFI_GUID& Protocol, ByteSpan Path, ByteSpan* Remaining) {
  if (!IsWellFormedDevicePath(Path)) return nullptr;
  const EFI_DEVICE_PATH_PROTOCOL* Rest = AsDevicePath(Path);
  EFI_HANDLE Device = nullptr;
  if (EFI_ERROR(gBS->LocateDevicePath(&Protocol, &Rest, &Device))) return nullptr;
  if (Remaining) *Remaining = DevicePathBytes(Rest);
  return Device;
}
