#include "board/boot_phase/devices.h"

#include <algorithm>
#include <functional>

#include "platform/protocols/setup_stores.h"
#include "platform/uefi/bus/pci.h"
#include "platform/uefi/devices/graphics.h"
#include "platform/uefi/event.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/variable.h"

namespace Board {
namespace {

constexpr EFI_GUID RootBridgesConnectedGroup = "24A2D66F-EEDD-4086-9042-F26E4797EE69"_guid;
constexpr EFI_GUID SuperIoProtocolGuid = "215FDD18-BD50-4FEB-890B-58CA0B4739E9"_guid;

constexpr uint32_t Ps2KeyboardId = 0x030341D0;  // PNP0303
// Any vendor and product of the HID class's boot keyboards, so that one can also be plugged in later.
constexpr uint8_t AnyUsbKeyboard[] = {0xFF, 0xFF, 0xFF, 0xFF, 3, 1, 1};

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

bool IsPs2Keyboard(EFI_HANDLE Device) {
  const auto Nodes = DevicePathNodes(DevicePathOf(Device));
  return !Nodes.empty() && Nodes.back().Kind == PathKind::Acpi &&
         ReadAt<uint32_t>(Nodes.back().Payload()) == Ps2KeyboardId;
}

// The console drivers only take up the devices that these variables list.
void ListConsoles(const char16_t* Variable, const std::vector<EFI_HANDLE>& Devices, ByteSpan Pattern = {}) {
  Bytes List;
  const auto Add = [&](ByteSpan Path) {
    if (!List.empty()) List[List.size() - 3] = static_cast<uint8_t>(PathKind::EndInstance);  // The end node's subtype.
    List.insert(List.end(), Path.begin(), Path.end());
  };
  for (EFI_HANDLE Device : Devices) Add(DevicePathOf(Device));
  if (!Pattern.empty()) Add(Pattern);
  NvramVariable{Variable, EFI_GLOBAL_VARIABLE}.Write(List);
}

void ConnectScreens() {
  Connect(PciDevices(Role::Display), Depth::ChildrenOnly);
  auto Screens = LocateHandles<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  std::erase_if(Screens, [](EFI_HANDLE Screen) { return DevicePathOf(Screen).empty(); });
  ListConsoles(u"ConOut", Screens);
  Connect(Screens, Depth::Whole);
}

// The serial ports stay unconnected: a terminal would limit the text modes and slow down every character.
void ConnectKeyboards() {
  Connect(PciDevices(Role::IsaBridge), Depth::ChildrenOnly);
  auto Keyboards = LocateHandles(SuperIoProtocolGuid);
  std::erase_if(Keyboards, std::not_fn(IsPs2Keyboard));
  ListConsoles(u"ConIn", Keyboards, MakeDevicePath(PathKind::UsbClass, AnyUsbKeyboard));
  Connect(Keyboards, Depth::Whole);
  Connect(PciDevices(Role::Usb), Depth::Whole);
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

void ConnectConsoles() {
  ConnectScreens();
  ConnectKeyboards();
}

void ConnectOtherDevices() {
  Connect(PciDevices(Role::Other), Depth::Whole);
  if (IsNetworkStackEnabled()) Connect(PciDevices(Role::Network), Depth::Whole);
}

void DisconnectOtherDevices() {
  for (const Role Kind : {Role::Other, Role::Network}) {
    for (EFI_HANDLE Device : PciDevices(Kind)) gBS->DisconnectController(Device, nullptr, nullptr);
  }
}

}  // namespace Board
