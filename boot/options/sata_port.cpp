#include "boot/options/sata_port.h"

#include <algorithm>

#include "platform/hardware/hardware.h"
#include "platform/uefi/bus/pci.h"
#include "platform/uefi/devices/storage.h"
#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/protocol.h"

namespace {

/// A controller's connectors, by its channel.
using PortMap = std::array<uint8_t, 8>;
constexpr PortMap IdePorts{0, 1, 2, 3, 4, 5, 7, 0};
constexpr PortMap ChipsetPorts{0, 1, 4, 5, 2, 3, 6, 7};
constexpr PortMap ProcessorPorts{4, 5, 4, 5, 0, 0, 0, 0};

constexpr uint8_t SecondIdeFunction = 5;
constexpr uint32_t ChipsetControllerIds[] = {0x43B51022, 0x43B61022, 0x43B71022, 0x43B81022, 0x43C81022};
constexpr uint16_t ProcessorControllerIds[] = {0x7901, 0x7904};

struct PciAddress {
  uint8_t Function;
  uint8_t Device;

  bool operator==(const PciAddress&) const = default;
};

constexpr PciAddress ChipsetController{.Function = 1, .Device = 0};

/// A controller in the processor, one of whose channels straps can route to the M.2 socket.
struct ProcessorController {
  PciAddress Address;
  bool AnyId;
  uint64_t Strap;
  uint32_t M2Channel;
};

constexpr ProcessorController ProcessorControllers[] = {
    {.Address = {.Function = 0, .Device = 0x11}, .AnyId = true, .Strap = 0xFED81676, .M2Channel = 1},
    {.Address = {.Function = 2, .Device = 0}, .AnyId = false, .Strap = 0xFED8161A, .M2Channel = 3},
    {.Address = {.Function = 0, .Device = 0}, .AnyId = false, .Strap = 0xFED8161A, .M2Channel = 1},
};
constexpr uint64_t M2SocketStrap = 0xFED816D2;
constexpr uint8_t StrapHighBits = 0x81;

bool IsStrappedLow(uint64_t Strap) { return (Hardware::ReadMmio8(Strap) & StrapHighBits) == 0; }

uint16_t PortOf(const PortMap& Ports, uint64_t Channel) {
  return Channel < Ports.size() ? Ports[Channel] : UnknownSataPort;
}

std::optional<uint32_t> ReadControllerId(ByteSpan DiskPath) {
  auto* Pci = HandleProtocol<EFI_PCI_IO_PROTOCOL>(LocateDevicePath(EFI_PCI_IO_PROTOCOL::Guid, DiskPath));
  uint32_t Id = 0;
  if (!Pci || EFI_ERROR(Pci->ReadConfig(Pci, EfiPciIoWidthUint32, 0, 1, &Id))) return std::nullopt;
  return Id;
}

uint16_t GetAhciPort(PciAddress Address, uint32_t Id, uint32_t Channel) {
  if (Address == ChipsetController && std::ranges::count(ChipsetControllerIds, Id))
    return PortOf(ChipsetPorts, Channel);

  const bool IsProcessorId = std::ranges::count(ProcessorControllerIds, Id >> 16);
  for (const ProcessorController& Controller : ProcessorControllers) {
    if (Address != Controller.Address || !(Controller.AnyId || IsProcessorId)) continue;
    if (IsStrappedLow(Controller.Strap) && Channel == Controller.M2Channel && IsStrappedLow(M2SocketStrap))
      return M2SocketPort;
    return PortOf(ProcessorPorts, Channel);
  }
  return UnknownSataPort;
}

}  // namespace

uint16_t GetSataPortIndex(EFI_HANDLE Disk) {
  std::optional<PciAddress> Address;
  std::optional<PathKind> Transport;
  for (const DevicePathNode& Node : DevicePathNodes(DevicePathOf(Disk))) {
    if (Node.Kind == PathKind::Pci) Address = ReadAt<PciAddress>(Node.Payload());
    if (Node.Type() == PathType::Messaging) Transport = Node.Kind;
  }

  auto* Info = HandleProtocol<EFI_DISK_INFO_PROTOCOL>(Disk);
  uint32_t Channel = 0, Device = 0;
  if (!Info || !Address || Transport == PathKind::Nvme || EFI_ERROR(Info->WhichIde(Info, &Channel, &Device)))
    return UnknownSataPort;

  if (Transport == PathKind::Atapi) {
    const uint64_t Drive = uint64_t{Device} + (Address->Function == SecondIdeFunction ? 2 : 0);
    return PortOf(IdePorts, Channel + 2 * Drive);
  }
  const auto Id = ReadControllerId(DevicePathOf(Disk));
  return Id ? GetAhciPort(*Address, *Id, Channel) : UnknownSataPort;
}
