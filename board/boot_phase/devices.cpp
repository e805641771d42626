#include "board/boot_phase/devices.h"

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/protocols/setup_stores.h"
#include "platform/uefi/bus/pci.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/devices/graphics.h"
#include "platform/uefi/devices/storage.h"
#include "platform/uefi/event.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"
#include "platform/uefi/variable.h"

namespace Board {
namespace {

constexpr EFI_GUID RootBridgesConnectedGroup = "24A2D66F-EEDD-4086-9042-F26E4797EE69"_guid;
constexpr EFI_GUID SuperIoProtocolGuid = "215FDD18-BD50-4FEB-890B-58CA0B4739E9"_guid;

constexpr uint32_t Ps2KeyboardId = 0x030341D0;  // PNP0303
constexpr uint32_t SerialPortId = 0x050141D0;   // PNP0501
constexpr EFI_GUID SerialIoProtocolGuid = "BB25CF6F-F1D4-11D2-9A0C-0090273FC1FD"_guid;
// The terminal type of xterm and the terminals that follow it. Their DEL, F2 and F8 send "ESC [ 3 ~", "ESC O Q" and
// "ESC [ 19 ~", which the console's default PC-ANSI type does not know.
constexpr EFI_GUID TtyTerminalGuid = "7D916D80-5BB1-458C-A48F-E25FDD51EF94"_guid;
constexpr EFI_GUID ConsoleInMark = "D3B36F2B-D551-11D4-9A46-0090273FC14D"_guid;
constexpr EFI_GUID ConsoleOutMark = "D3B36F2C-D551-11D4-9A46-0090273FC14D"_guid;
// Any vendor and product of the HID class's boot keyboards, so that one can also be plugged in later.
constexpr uint8_t AnyUsbKeyboard[] = {0xFF, 0xFF, 0xFF, 0xFF, 3, 1, 1};

constexpr uint32_t PciInterfaceOffset = 0x09;
// The AHCI registers, in the memory of the sixth base address register.
constexpr uint8_t AhciBar = 5;
constexpr uint64_t AhciCapabilities = 0x00;
constexpr uint64_t AhciPortsImplemented = 0x0C;
constexpr uint64_t AhciFirstPort = 0x100;
constexpr uint64_t AhciPortStride = 0x80;
constexpr uint64_t AhciPortSataStatus = 0x28;
constexpr uint32_t AhciStaggeredSpinUp = 1u << 27;
constexpr uint32_t AhciDeviceDetection = 0x0F;
constexpr uint32_t AhciMaxPorts = 32;

bool gUsbConnected = false;
bool gOtherDevicesConnected = false;

enum class Role { Display, IsaBridge, Usb, Network, Other };

Role RoleOf(EFI_HANDLE Device) {
  auto* Pci = HandleProtocol<EFI_PCI_IO_PROTOCOL>(Device);
  struct {
    uint8_t SubClass;
    PciClass Class;
  } Code{};
  Pci->ReadConfig(Pci, EfiPciIoWidthUint8, PCI_SUBCLASS_OFFSET, sizeof(Code), &Code);
  switch (Code.Class) {
    case PciClass::Display: return Role::Display;
    case PciClass::Network: return Role::Network;
    case PciClass::Bridge: return Code.SubClass == PCI_SUBCLASS_ISA_BRIDGE ? Role::IsaBridge : Role::Other;
    case PciClass::SerialBus: return Code.SubClass == PCI_SUBCLASS_USB ? Role::Usb : Role::Other;
    default: return Role::Other;
  }
}

std::vector<EFI_HANDLE> PciDevices(Role Wanted) {
  auto Devices = LocateHandles<EFI_PCI_IO_PROTOCOL>();
  std::erase_if(Devices, [&](EFI_HANDLE Device) { return RoleOf(Device) != Wanted; });
  return Devices;
}

enum class Depth { ChildrenOnly, Whole };

void Connect(const std::vector<EFI_HANDLE>& Devices, Depth How) {
  for (EFI_HANDLE Device : Devices) gBS->ConnectController(Device, nullptr, nullptr, How == Depth::Whole);
}

// Without this the ISA bridge decodes no port, and there is no keyboard.
void EnableDecoding(EFI_HANDLE Device) {
  auto* Pci = HandleProtocol<EFI_PCI_IO_PROTOCOL>(Device);
  uint64_t Supported = 0;
  Pci->Attributes(Pci, EfiPciIoAttributeSupported, 0, &Supported);
  Pci->Attributes(Pci, EfiPciIoAttributeEnable, Supported & EFI_PCI_DEVICE_ENABLE, nullptr);
}

bool HasAcpiId(EFI_HANDLE Device, uint32_t Id) {
  const auto Nodes = DevicePathNodes(DevicePathOf(Device));
  return !Nodes.empty() && Nodes.back().Kind == PathKind::Acpi && ReadAt<uint32_t>(Nodes.back().Payload()) == Id;
}

std::vector<EFI_HANDLE> SuperIoDevices(uint32_t Id) {
  auto Devices = LocateHandles(SuperIoProtocolGuid);
  std::erase_if(Devices, [Id](EFI_HANDLE Device) { return !HasAcpiId(Device, Id); });
  return Devices;
}

bool IsSerialTerminal(EFI_HANDLE Device) {
  return std::ranges::count(DevicePathNodes(DevicePathOf(Device)), PathKind::Uart, &DevicePathNode::Kind) != 0;
}

// The console drivers only take up the devices that these variables list.
EFI_STATUS ListConsoles(const char16_t* Variable, const std::vector<EFI_HANDLE>& Devices, ByteSpan Pattern = {}) {
  Bytes List;
  const auto Add = [&](ByteSpan Path) {
    if (!List.empty()) List[List.size() - 3] = static_cast<uint8_t>(PathKind::EndInstance);  // The end node's subtype.
    List.insert(List.end(), Path.begin(), Path.end());
  };
  for (EFI_HANDLE Device : Devices) Add(DevicePathOf(Device));
  if (!Pattern.empty()) Add(Pattern);
  const EFI_STATUS Status = NvramVariable{Variable, EFI_GLOBAL_VARIABLE}.Write(List);
  if (EFI_ERROR(Status)) Trace("board: cannot write %s: %r", Variable, Status);
  return Status;
}

// The console drivers take up a device that carries this mark. They mark those that the variables list, and where the
// variables could not be written the board marks its consoles itself: a full store must not cost the keyboard.
void MarkConsoles(const EFI_GUID& Mark, const EFI_GUID& Console, const std::vector<EFI_HANDLE>& Devices) {
  for (EFI_HANDLE Device : Devices) {
    if (!HasProtocol(Device, Console) || HasProtocol(Device, Mark)) continue;
    gBS->InstallProtocolInterface(&Device, &Mark, EFI_NATIVE_INTERFACE, nullptr);
    gBS->ConnectController(Device, nullptr, nullptr, false);
  }
}

// Without a screen, the serial port is the console, so that POST, its prompts and the loader reach a terminal. With
// one it stays unconnected: a terminal would limit the text modes and slow down every character.
std::vector<EFI_HANDLE> ConnectSerialTerminals() {
  Connect(SuperIoDevices(SerialPortId), Depth::ChildrenOnly);
  const Bytes TerminalType = MakeDevicePath(PathKind::MessagingVendor, AsBytes(TtyTerminalGuid));
  for (EFI_HANDLE Port : LocateHandles(SerialIoProtocolGuid)) {
    gBS->ConnectController(Port, nullptr, AsDevicePath(TerminalType), true);
  }
  auto Terminals = LocateHandles<EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL>();
  std::erase_if(Terminals, std::not_fn(IsSerialTerminal));
  return Terminals;
}

// Its driver waits for every empty port to give up, which takes longer than the rest of the boot, and a controller
// whose ports hold nothing has nothing to boot or to show. Ports that may not have spun up yet tell nothing.
bool IsEmptyAhciController(EFI_HANDLE Device) {
  auto* Pci = HandleProtocol<EFI_PCI_IO_PROTOCOL>(Device);
  struct {
    uint8_t Interface;
    uint8_t SubClass;
    PciClass Class;
  } Code{};
  Pci->ReadConfig(Pci, EfiPciIoWidthUint8, PciInterfaceOffset, sizeof(Code), &Code);
  if (Code.Class != PciClass::Storage || Code.SubClass != PCI_SUBCLASS_SATA || Code.Interface != PCI_INTERFACE_AHCI)
    return false;

  const auto Read = [Pci](uint64_t Offset) -> std::optional<uint32_t> {
    uint32_t Value = 0;
    if (EFI_ERROR(Pci->ReadMemory(Pci, EfiPciIoWidthUint32, AhciBar, Offset, 1, &Value))) return std::nullopt;
    return Value;
  };
  const auto Capabilities = Read(AhciCapabilities);
  const auto Ports = Read(AhciPortsImplemented);
  if (!Capabilities || !Ports || (*Capabilities & AhciStaggeredSpinUp)) return false;
  for (uint32_t Port = 0; Port < AhciMaxPorts; ++Port) {
    if (!(*Ports >> Port & 1)) continue;
    const auto Status = Read(AhciFirstPort + Port * AhciPortStride + AhciPortSataStatus);
    if (!Status || (*Status & AhciDeviceDetection)) return false;
  }
  Trace("board: no drive on the SATA controller's ports; it stays unconnected");
  return true;
}

bool IsNetworkStackEnabled() {
  const auto Network = NvramVariable{NetworkStackStore::Name, NetworkStackStore::Guid}.ReadValue<NetworkStackStore>();
  return Network && Network->Enabled;
}

}  // namespace

void EnumerateBuses() {
  Connect(LocateHandles<EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL>(), Depth::ChildrenOnly);
  std::ranges::for_each(LocateHandles<EFI_PCI_IO_PROTOCOL>(), EnableDecoding);
  SignalEventGroup(RootBridgesConnectedGroup);
  SignalEventGroup(EFI_END_OF_DXE_EVENT_GROUP);
}

EFI_STATUS ConnectConsoles() {
  Connect(PciDevices(Role::Display), Depth::ChildrenOnly);
  Connect(PciDevices(Role::IsaBridge), Depth::ChildrenOnly);
  auto Screens = LocateHandles<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  std::erase_if(Screens, [](EFI_HANDLE Screen) { return DevicePathOf(Screen).empty(); });
  const std::vector<EFI_HANDLE> Keyboards = SuperIoDevices(Ps2KeyboardId);
  const std::vector<EFI_HANDLE> Terminals = Screens.empty() ? ConnectSerialTerminals() : std::vector<EFI_HANDLE>{};

  std::vector<EFI_HANDLE> Outputs = Screens;
  std::vector<EFI_HANDLE> Inputs = Keyboards;
  Outputs.insert(Outputs.end(), Terminals.begin(), Terminals.end());
  Inputs.insert(Inputs.end(), Terminals.begin(), Terminals.end());
  const EFI_STATUS OutputStatus = ListConsoles(u"ConOut", Outputs);
  const EFI_STATUS InputStatus = ListConsoles(u"ConIn", Inputs, MakeDevicePath(PathKind::UsbClass, AnyUsbKeyboard));

  Connect(Outputs, Depth::Whole);
  Connect(Inputs, Depth::Whole);
  if (EFI_ERROR(OutputStatus)) MarkConsoles(ConsoleOutMark, EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL::Guid, Outputs);
  if (EFI_ERROR(InputStatus)) MarkConsoles(ConsoleInMark, EFI_SIMPLE_TEXT_INPUT_PROTOCOL::Guid, Inputs);
  return EFI_ERROR(OutputStatus) ? OutputStatus : InputStatus;
}

bool HasKeyboardOutsideUsb() {
  return std::ranges::any_of(LocateHandles<EFI_SIMPLE_TEXT_INPUT_PROTOCOL>(), [](EFI_HANDLE Input) {
    const ByteSpan Path = DevicePathOf(Input);  // The console splitter's own input has none.
    return !Path.empty() && !IsOnUsb(Path);
  });
}

bool IsOnUsb(ByteSpan Path) {
  return std::ranges::any_of(DevicePathNodes(Path), [](const DevicePathNode& Node) {
    return Node.Kind == PathKind::Usb || Node.Kind == PathKind::UsbClass || Node.Kind == PathKind::UsbWwid;
  });
}

Bytes WholePath(const Bytes& Path) {
  const auto Nodes = DevicePathNodes(Path);
  if (Nodes.empty() || Nodes.front().Kind != PathKind::HardDrive) return Path;
  const ByteSpan Partition = Nodes.front().Whole;
  for (EFI_HANDLE Volume : LocateHandles<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>()) {
    const auto VolumeNodes = DevicePathNodes(DevicePathOf(Volume));
    if (!VolumeNodes.empty() && std::ranges::equal(VolumeNodes.back().Whole, Partition))
      return JoinDevicePaths(DevicePathOf(Volume), ByteSpan{Path}.subspan(Partition.size()));
  }
  return Path;
}

bool ConnectDevicePath(ByteSpan Path) {
  EFI_HANDLE Reached = nullptr;
  for (;;) {
    ByteSpan Remaining;
    EFI_HANDLE Device = LocateDevicePath(EFI_DEVICE_PATH_PROTOCOL::Guid, Path, &Remaining);
    // A driver that took the last device and made nothing more of it has not found the rest of the path.
    if (!Device || Device == Reached) return false;
    if (HasProtocol(Device, EFI_PCI_IO_PROTOCOL::Guid) && RoleOf(Device) == Role::Network && !IsNetworkStackEnabled())
      return false;
    if (DevicePathNodes(Remaining).empty()) {
      gBS->ConnectController(Device, nullptr, nullptr, true);
      return true;
    }
    gBS->ConnectController(Device, nullptr, AsDevicePath(Remaining), false);
    Reached = Device;
  }
}

void ConnectUsb() {
  if (gUsbConnected) return;
  gUsbConnected = true;
  Connect(PciDevices(Role::Usb), Depth::Whole);
}

bool IsUsbConnected() { return gUsbConnected; }

bool AreOtherDevicesConnected() { return gOtherDevicesConnected; }

bool MayBeWaiting(ByteSpan Path) { return IsOnUsb(Path) ? !IsUsbConnected() : !AreOtherDevicesConnected(); }

void ConnectOtherDevices() {
  gOtherDevicesConnected = true;
  auto Devices = PciDevices(Role::Other);
  std::erase_if(Devices, IsEmptyAhciController);
  Connect(Devices, Depth::Whole);
  if (IsNetworkStackEnabled()) Connect(PciDevices(Role::Network), Depth::Whole);
}

void DisconnectOtherDevices() {
  for (const Role Kind : {Role::Other, Role::Network}) {
    for (EFI_HANDLE Device : PciDevices(Kind)) gBS->DisconnectController(Device, nullptr, nullptr);
  }
}

}  // namespace Board
