#include "gui/pages/board/sata_ports.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "gui/pages/board/ata_identity.h"
#include "gui/pages/board/board_info.h"
#include "gui/pages/board/pci_config.h"
#include "gui/pages/model/shown_page.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/board/chipset_information.h"
#include "platform/uefi/bus/pci.h"
#include "platform/uefi/devices/storage.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"
#include "platform/uefi/trace.h"

namespace {

constexpr uint8_t IdeMode = 1;  // The sub-class of a controller in IDE mode.
constexpr size_t PortMapSize = 8;
using PortMap = std::array<uint8_t, PortMapSize>;  // Port to line + 1; 0 leaves the port out.

// A row of the platforms whose SATA wiring is known. The processor's controller is the first PCI node of a disk's
// path; a disk behind the chipset's root port is on the chipset's controller.
struct SataPlatform {
  uint32_t CpuSignature;  // CPUID 0x80000001 EAX under SignatureMask; 0: matched by the controller's id.
  uint8_t PackageType;
  uint32_t ControllerId;  // The processor's controller's vendor and device id, for the rows without a signature.
  PciLocation Controller;
  std::optional<PciLocation> ChipsetRootPort;
  PciLocation ModeController;
  bool ModeBehindBridge;  // ModeController's bus is the secondary bus of the disk's bridge.
  std::optional<uint8_t> M2Port;
  uint64_t FirstStatusRegister;  // 0: the platform has no M.2 status.
  PortMap Lines;
};

constexpr uint64_t SecondStatusRegister = 0xFED816D2;
constexpr uint8_t StatusIdleBits = 0x81;
constexpr uint32_t SignatureMask = 0xFFF0F00;
constexpr uint32_t ExtendedSignatureLeaf = 0x80000001;
constexpr unsigned PackageTypeShift = 28;

constexpr PortMap ProcessorLines{5, 6, 5, 6, 1, 1, 1, 1};
constexpr PortMap ChipsetLines{1, 2, 5, 6, 3, 4, 7, 8};
constexpr PortMap DirectLines{1, 2, 3, 4, 5, 6, 0, 0};

constexpr SataPlatform Platforms[] = {
    {.CpuSignature = 0x660F00,
     .PackageType = 2,
     .Controller = {0, 0x11, 0},
     .ChipsetRootPort = PciLocation{0, 2, 4},
     .ModeController = {0, 0x11, 0},
     .ModeBehindBridge = false,
     .M2Port = 1,
     .FirstStatusRegister = 0xFED81676,
     .Lines = ProcessorLines},
    {.CpuSignature = 0x800F00,
     .PackageType = 2,
     .Controller = {0, 8, 1},
     .ChipsetRootPort = PciLocation{0, 1, 3},
     .ModeController = {0, 0, 2},
     .ModeBehindBridge = true,
     .M2Port = 3,
     .FirstStatusRegister = 0xFED8161A,
     .Lines = ProcessorLines},
    {.CpuSignature = 0x810F00,
     .PackageType = 2,
     .Controller = {0, 8, 2},
     .ChipsetRootPort = PciLocation{0, 1, 2},
     .ModeController = {0, 0, 0},
     .ModeBehindBridge = true,
     .M2Port = 1,
     .FirstStatusRegister = 0xFED8161A,
     .Lines = ProcessorLines},
    // The reference board in QEMU: the six ports of its AHCI controller, in order.
    {.ControllerId = 0x29228086,
     .Controller = {0, 0x1F, 2},
     .ModeController = {0, 0x1F, 2},
     .ModeBehindBridge = false,
     .Lines = DirectLines},
};

// The processor's root-port bridges by the index that the chipset information gives.
constexpr PciLocation ChipsetBridges[] = {
    {0, 2, 1}, {0, 2, 2}, {0, 2, 3}, {0, 2, 4}, {0, 2, 5}, {0, 1, 1}, {0, 1, 2}, {0, 1, 3}, {0, 1, 4}, {0, 1, 5},
    {0, 1, 6}, {0, 1, 7}, {0, 3, 1}, {0, 3, 2}, {0, 3, 3}, {0, 3, 4}, {0, 3, 5}, {0, 3, 6}, {0, 3, 7}, {0, 4, 1},
};
constexpr uint32_t ChipsetSataIds[] = {0x43B01022, 0x43B11022, 0x43B21022, 0x43B31022, 0x43C61022};
constexpr PciLocation ChipsetSataFunction{0, 0, 1};  // On the bridge's secondary bus.

std::array<std::u16string, SataLineCount> gLines;
bool gCollected = false;

std::u16string LineLabel(uint8_t Line) {
  return Line == M2Line ? std::u16string(u"M.2: ") : Format(u"SATA_%d: ", Line + 1);
}

void SetLine(uint8_t Line, std::u16string_view Value) {
  gLines[Line] = Format(u"%s%s%s%s", BoardTextColour::Label, LineLabel(Line), BoardTextColour::Value, Value);
}

uint64_t RootBridgeAddress(PciLocation At, uint32_t Offset) {
  return uint64_t{At.Bus} << 24 | uint64_t{At.Device} << 16 | uint64_t{At.Function} << 8 | Offset;
}

template <typename T>
T ReadThroughRootBridge(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL& RootBridge, PciLocation At, uint32_t Offset) {
  T Value{};
  const EFI_PCI_IO_WIDTH Width = sizeof(T) == 1 ? EfiPciIoWidthUint8 : EfiPciIoWidthUint32;
  if (EFI_ERROR(RootBridge.ReadConfig(&RootBridge, Width, RootBridgeAddress(At, Offset), 1, &Value))) return T{};
  return Value;
}

const SataPlatform* IdentifyPlatform(EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL& RootBridge) {
  const Hardware::CpuidResult Cpu = Hardware::Cpuid(ExtendedSignatureLeaf);
  const uint32_t Signature = Cpu.Eax & SignatureMask;
  const uint8_t Package = static_cast<uint8_t>(Cpu.Ebx >> PackageTypeShift);
  for (const SataPlatform& Platform : Platforms) {
    const bool Matches = Platform.CpuSignature
                             ? Platform.CpuSignature == Signature && Platform.PackageType == Package
                             : ReadThroughRootBridge<uint32_t>(RootBridge, Platform.Controller, PciConfig::IdOffset) ==
                                   Platform.ControllerId;
    if (Matches) return &Platform;
  }
  return nullptr;
}

std::optional<PciLocation> FirstPciNode(ByteSpan Path) {
  for (const DevicePathNode& Node : DevicePathNodes(Path)) {
    if (Node.Kind != PathKind::Pci || Node.Payload().size() < 2) continue;
    return PciLocation{.Bus = 0, .Device = Node.Payload()[1], .Function = Node.Payload()[0]};
  }
  return std::nullopt;
}

// Where a disk's controller is, and in which mode it runs.
struct DiskController {
  bool OnChipset;
  uint8_t Mode;
};

// The chipset's storage hangs behind one of the processor's root ports; its mode is read from the chipset itself.
std::optional<DiskController> ClassifyChipsetDisk(bool& StopCollecting) {
  const auto* Chipset = LocateProtocol<CHIPSET_INFORMATION_PROTOCOL>();
  const CHIPSET_LINK_RECORD* Link = Chipset ? Chipset->Link : nullptr;
  const bool KnownBridge = Link && Link->RootBridgeIndex < std::size(ChipsetBridges);
  if (!KnownBridge || std::ranges::find(ChipsetSataIds, Link->SataId()) == std::end(ChipsetSataIds)) {
    StopCollecting = true;
    return std::nullopt;
  }
  const PciLocation Bridge = ChipsetBridges[Link->RootBridgeIndex];
  PciLocation Sata = ChipsetSataFunction;
  Sata.Bus = ReadConfig8(Bridge, PciConfig::SecondaryBusOffset);
  return DiskController{.OnChipset = true, .Mode = ReadConfig8(Sata, PCI_SUBCLASS_OFFSET)};
}

std::optional<DiskController> ClassifyDisk(const SataPlatform& Platform, EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL& RootBridge,
                                           EFI_HANDLE Disk, bool& StopCollecting) {
  const ByteSpan Path = DevicePathOf(Disk);
  const auto Node = FirstPciNode(Path);
  if (!Node) return std::nullopt;
  if (Platform.ChipsetRootPort && *Node == *Platform.ChipsetRootPort) {
    if (IsAddOnStorageController(AsDevicePath(Path))) return std::nullopt;
    return ClassifyChipsetDisk(StopCollecting);
  }
  if (*Node != Platform.Controller) return std::nullopt;
  PciLocation ModeController = Platform.ModeController;
  if (Platform.ModeBehindBridge) {
    ModeController.Bus = ReadThroughRootBridge<uint8_t>(RootBridge, *Node, PciConfig::SecondaryBusOffset);
  }
  return DiskController{.OnChipset = false,
                        .Mode = ReadThroughRootBridge<uint8_t>(RootBridge, ModeController, PCI_SUBCLASS_OFFSET)};
}

bool IsM2Connector(const SataPlatform& Platform, uint32_t Port) {
  if (!Platform.FirstStatusRegister || Platform.M2Port != Port) return false;
  const auto Idle = [](uint64_t Register) { return (Hardware::ReadMmio8(Register) & StatusIdleBits) == 0; };
  return Idle(Platform.FirstStatusRegister) && Idle(SecondStatusRegister);
}

std::optional<uint8_t> LineOf(const SataPlatform& Platform, const DiskController& Controller, uint32_t Channel,
                              uint32_t Device) {
  if (Controller.Mode == IdeMode) {
    constexpr uint8_t IdeLines[] = {0, 2, 1, 3};  // Primary master, secondary master, primary slave, secondary slave.
    const uint32_t Position = Device + 2 * Channel;
    return Position < std::size(IdeLines) ? std::optional<uint8_t>(IdeLines[Position]) : std::nullopt;
  }
  if (Channel >= PortMapSize) return std::nullopt;
  if (!Controller.OnChipset && IsM2Connector(Platform, Channel)) return M2Line;
  const uint8_t Entry = (Controller.OnChipset ? ChipsetLines : Platform.Lines)[Channel];
  if (Entry == 0 || Entry > SataLineCount) return std::nullopt;
  return static_cast<uint8_t>(Entry - 1);
}

std::optional<AtaIdentity> IdentifyDisk(EFI_DISK_INFO_PROTOCOL& Info) {
  constexpr uint32_t IdentifySize = 512;
  PoolBuffer Data = PoolBuffer::Allocate(IdentifySize);
  if (!Data) return std::nullopt;
  uint32_t Size = IdentifySize;
  EFI_STATUS Status = Info.Identify(&Info, Data.data(), &Size);
  if (Status == EFI_BUFFER_TOO_SMALL) {
    Data = PoolBuffer::Allocate(Size);
    if (!Data) return std::nullopt;
    Status = Info.Identify(&Info, Data.data(), &Size);
  }
  if (EFI_ERROR(Status)) return std::nullopt;
  return ParseAtaIdentity(Data.Span().first(std::min<size_t>(Size, Data.size())));
}

void NameDisks(const SataPlatform& Platform, EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL& RootBridge) {
  bool StopCollecting = false;
  for (const EFI_HANDLE Disk : LocateHandles<EFI_DISK_INFO_PROTOCOL>()) {
    auto* Info = HandleProtocol<EFI_DISK_INFO_PROTOCOL>(Disk);
    if (!Info) continue;
    const auto Controller = ClassifyDisk(Platform, RootBridge, Disk, StopCollecting);
    if (StopCollecting) return;
    uint32_t Channel = 0, Device = 0;
    if (!Controller || EFI_ERROR(Info->WhichIde(Info, &Channel, &Device))) continue;
    const auto Line = LineOf(Platform, *Controller, Channel, Device);
    const auto Drive = Line ? IdentifyDisk(*Info) : std::nullopt;
    if (!Drive) continue;
    SetLine(*Line, DescribeDrive(*Drive));
    Trace("setup: %s%s", LineLabel(*Line), DescribeDrive(*Drive));
  }
}

}  // namespace

void CollectSataPorts() {
  if (std::exchange(gCollected, true)) return;
  AtSetupExit([] {
    gLines = {};
    gCollected = false;
  });
  for (uint8_t Line = 0; Line < SataLineCount; ++Line) SetLine(Line, u"N/A");
  auto* RootBridge = LocateProtocol<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>();
  const SataPlatform* Platform = RootBridge ? IdentifyPlatform(*RootBridge) : nullptr;
  if (Platform) NameDisks(*Platform, *RootBridge);
}

std::u16string_view GetSataLineText(uint8_t Line) {
  if (Line >= SataLineCount) return {};
  return gLines[Line];
}

bool IsAddOnStorageController(const EFI_DEVICE_PATH_PROTOCOL* Path) {
  constexpr uint32_t ChipsetStorageIds[] = {0x43B51022, 0x43B61022, 0x43B71022, 0x43B81022, 0x43BD1022, 0x43C81022};
  constexpr uint16_t SataClass = 0x0106, NvmeClass = 0x0108;
  const EFI_HANDLE Handle = LocateDevicePath(EFI_PCI_IO_PROTOCOL::Guid, DevicePathBytes(Path));
  auto* PciIo = Handle ? HandleProtocol<EFI_PCI_IO_PROTOCOL>(Handle) : nullptr;
  size_t Segment = 0, Bus = 0, Device = 0, Function = 0;
  if (!PciIo || EFI_ERROR(PciIo->GetLocation(PciIo, &Segment, &Bus, &Device, &Function))) return false;
  const PciLocation At{static_cast<uint8_t>(Bus), static_cast<uint8_t>(Device), static_cast<uint8_t>(Function)};
  const uint16_t ClassCode = ReadConfig16(At, PciConfig::ClassCodeOffset);
  const bool IsChipsetOwn =
      Device == 0 && Function == 1 &&
      std::ranges::find(ChipsetStorageIds, ReadConfig32(At, PciConfig::IdOffset)) != std::end(ChipsetStorageIds);
  return !IsChipsetOwn && (ClassCode == SataClass || ClassCode == NvmeClass);
}
