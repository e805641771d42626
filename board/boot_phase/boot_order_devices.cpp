#include "board/boot_phase/boot_order_devices.h"

#include <charconv>

#include "board/boot_phase/devices.h"
#include "board/common/machine.h"
#include "platform/uefi/bus/pci.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"

namespace Board {
namespace {

// The host bridge that is reached through the configuration ports 0xCF8 and 0xCFC: PCI segment 0, bus 0.
constexpr std::string_view PciRootNode = "/pci@i0cf8";
constexpr std::string_view PciBridgeName = "pci-bridge";
constexpr std::string_view UsbControllerName = "usb";
constexpr std::string_view UsbHubName = "hub";

// What the children of a node are.
enum class Bus { Pci, Usb, Other };

// "name@unit,unit": the name, and the unit address's numbers in hexadecimal.
struct OpenFirmwareNode {
  std::string_view Name;
  std::vector<uint32_t> Unit;
};

std::optional<OpenFirmwareNode> ParseNode(std::string_view Text) {
  const size_t At = Text.find('@');
  if (At == std::string_view::npos || At == 0) return std::nullopt;
  OpenFirmwareNode Node{.Name = Text.substr(0, At)};
  std::string_view Unit = Text.substr(At + 1);
  for (;;) {
    uint32_t Number = 0;
    const auto [End, Error] = std::from_chars(Unit.data(), Unit.data() + Unit.size(), Number, 16);
    if (Error != std::errc{}) return std::nullopt;
    Node.Unit.push_back(Number);
    Unit.remove_prefix(static_cast<size_t>(End - Unit.data()));
    if (Unit.empty()) return Node;
    if (Unit.front() != ',') return std::nullopt;
    Unit.remove_prefix(1);
  }
}

// A PCI unit is "device[,function]"; a USB unit is the port, counted from 1.
std::optional<Bytes> TranslateNode(Bus On, const OpenFirmwareNode& Node) {
  if (On == Bus::Pci && Node.Unit.size() <= 2 && Node.Unit[0] <= 0x1F) {
    const uint8_t Function = Node.Unit.size() == 2 ? static_cast<uint8_t>(Node.Unit[1]) : 0;
    if (Function > 7) return std::nullopt;
    const uint8_t Payload[] = {Function, static_cast<uint8_t>(Node.Unit[0])};
    return MakeDevicePath(PathKind::Pci, Payload);
  }
  if (On == Bus::Usb && Node.Unit.size() == 1 && Node.Unit[0] >= 1 && Node.Unit[0] <= 0x100) {
    const uint8_t Payload[] = {static_cast<uint8_t>(Node.Unit[0] - 1), 0};  // The port and the first interface.
    return MakeDevicePath(PathKind::Usb, Payload);
  }
  return std::nullopt;
}

Bus ChildrenOf(Bus On, std::string_view Name) {
  if (On == Bus::Pci && Name == PciBridgeName) return Bus::Pci;
  if ((On == Bus::Pci && Name == UsbControllerName) || (On == Bus::Usb && Name == UsbHubName)) return Bus::Usb;
  return Bus::Other;
}

// The root bridge of segment 0, bus 0.
ByteSpan MainPciRootPath() {
  for (EFI_HANDLE Root : LocateHandles<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>()) {
    const auto Nodes = DevicePathNodes(DevicePathOf(Root));
    if (Nodes.size() == 1 && Nodes[0].Kind == PathKind::Acpi && ReadAt<uint32_t>(Nodes[0].Payload(), 4) == 0)
      return DevicePathOf(Root);
  }
  return {};
}

}  // namespace

Bytes TranslateBootDevicePath(std::string_view Path, ByteSpan PciRoot) {
  if (!Path.starts_with(PciRootNode) || (Path.size() > PciRootNode.size() && Path[PciRootNode.size()] != '/'))
    return {};
  Path.remove_prefix(PciRootNode.size());
  Bytes Translated;
  Bus On = Bus::Pci;
  while (On != Bus::Other && Path.starts_with('/')) {
    Path.remove_prefix(1);
    const std::string_view Text = Path.substr(0, Path.find('/'));
    Path.remove_prefix(Text.size());
    const auto Node = ParseNode(Text);
    const auto Step = Node ? TranslateNode(On, *Node) : std::nullopt;
    if (!Step) break;
    Translated = JoinDevicePaths(Translated, *Step);
    On = ChildrenOf(On, Node->Name);
  }
  // The root alone would name every device.
  return Translated.empty() ? Bytes{} : JoinDevicePaths(PciRoot, Translated);
}

std::vector<std::string_view> SplitBootOrder(ByteSpan File) {
  std::string_view Text{reinterpret_cast<const char*>(File.data()), File.size()};
  Text = Text.substr(0, Text.find('\0'));
  std::vector<std::string_view> Paths;
  while (!Text.empty()) {
    const std::string_view Line = Text.substr(0, Text.find('\n'));
    Text.remove_prefix(std::min(Text.size(), Line.size() + 1));
    if (!Line.empty()) Paths.push_back(Line);
  }
  return Paths;
}

bool ConnectBootOrderDevices() {
  const auto File = Configuration::ReadFile("bootorder");
  if (!File) return false;
  const ByteSpan PciRoot = MainPciRootPath();
  bool AnyReached = false;
  for (const std::string_view Path : SplitBootOrder(*File)) {
    const Bytes Device = TranslateBootDevicePath(Path, PciRoot);
    const bool Reached = !Device.empty() && !PciRoot.empty() && ConnectDevicePath(Device);
    Trace("board: boot order %a: %a", std::string{Path}.c_str(), Reached ? "connected" : "not reached");
    AnyReached |= Reached;
  }
  return AnyReached;
}

}  // namespace Board
