/*
 * Checks the way from the boot order that the virtual machine hands over to UEFI device paths:
 * translating one entry, splitting the file into entries, and finding the file through the
 * configuration device's ports. Node and Path build the expected paths with the library's own
 * helpers, so comparisons are byte for byte. ConfigurationDevice plays the hardware by hooking the
 * chipset's port accesses, so it has to stay alive for as long as Configuration::ReadFile is
 * called.
 */
#include <gmock/gmock.h>

#include "board/boot_phase/boot_order_devices.h"
#include "board/common/machine.h"
#include "platform/uefi/formats/device_path.h"
#include "tests/host/devices/chipset.h"

namespace {

using namespace Board;
using namespace std::literals;
using testing::ElementsAre;

// The local vector hides the type Bytes inside this body, which is why its own type is spelt out.
Bytes Node(PathKind Kind, std::initializer_list<uint8_t> Payload) {
  const std::vector<uint8_t> Bytes{Payload};
  return MakeDevicePath(Kind, Bytes);
}

// Joining starts from an empty path, so JoinDevicePaths has to take an empty left side.
Bytes Path(std::initializer_list<Bytes> Nodes) {
  Bytes Joined;
  for (const Bytes& Each : Nodes) Joined = JoinDevicePaths(Joined, Each);
  return Joined;
}

TEST(BootOrder, PathsLeadThroughPciBridgesAndUsbHubsAndStopAtTheDevice) {
  const Bytes Root = Node(PathKind::Acpi, {0xD0, 0x41, 0x03, 0x0A, 0, 0, 0, 0});
  // The node stores the function before the device, the reverse of the text: usb@1d,7 becomes the
  // payload {7, 0x1D}.
  const auto Pci = [](uint8_t Device, uint8_t Function = 0) { return Node(PathKind::Pci, {Function, Device}); };
  // Callers pass the port counted from zero while the text counts from one, so storage@2 is
  // expected as Usb(1).
  const auto Usb = [](uint8_t Port) { return Node(PathKind::Usb, {Port, 0}); };
  // Unit numbers are hexadecimal. The parts behind the last PCI or USB device, such as channel,
  // disk or namespace, add no node. An empty Expected means that the entry is refused as a whole:
  // usb@2,8 has a function above 7, and usb@20 is device 32 where a bus ends at 31.
  const struct {
    std::string_view OpenFirmware;
    Bytes Expected;
  } Cases[] = {
      {"/pci@i0cf8/usb@2/storage@2/channel@0/disk@0,0", Path({Root, Pci(2), Usb(1)})},
      {"/pci@i0cf8/usb@1d,7/hub@1/hub@4/storage@3/disk@0", Path({Root, Pci(0x1D, 7), Usb(0), Usb(3), Usb(2)})},
      {"/pci@i0cf8/pci-bridge@3/pci-bridge@0/nvme@1/namespace@1,0", Path({Root, Pci(3), Pci(0), Pci(1)})},
      {"/pci@i0cf8/scsi@4/disk@0,0", Path({Root, Pci(4)})},
      {"/pci@i0cf8/ethernet@5/ethernet-phy@0", Path({Root, Pci(5)})},
      // A unit that is not a device of its bus ends the path there.
      {"/pci@i0cf8/usb@2/storage@0", Path({Root, Pci(2)})},
      {"/pci@i0cf8/usb@2/storage@x", Path({Root, Pci(2)})},
      // Nothing that names no device behind the root.
      {"/pci@i0cf8", {}},
      {"/pci@i0cf8/usb@2,8", {}},
      {"/pci@i0cf8/usb@20", {}},
      {"/pci@i0cf8/usb", {}},
      {"/pci@i0cf80/usb@2", {}},
      {"/rom@genroms/linuxboot_dma.bin", {}},
      {"HALT", {}},
  };
  for (const auto& [OpenFirmware, Expected] : Cases) {
    EXPECT_EQ(TranslateBootDevicePath(OpenFirmware, Root), Expected) << OpenFirmware;
  }
}

TEST(BootOrder, TheFileHoldsOnePathALine) {
  const auto Split = [](std::string_view Text) {
    return SplitBootOrder({reinterpret_cast<const uint8_t*>(Text.data()), Text.size()});
  };
  // The sv suffix keeps the zero byte and what follows it in the view; a plain literal would end
  // at the zero and leave that rule untested.
  EXPECT_THAT(Split("/pci@i0cf8/usb@2\n/pci@i0cf8/scsi@4\n\0ignored"sv),
              ElementsAre("/pci@i0cf8/usb@2", "/pci@i0cf8/scsi@4"));
  // An empty line gives no entry, and the last line counts even without a line feed.
  EXPECT_THAT(Split("/a\n\n/b"), ElementsAre("/a", "/b"));
  EXPECT_THAT(Split(""), ElementsAre());
}

// The configuration device: a 16-bit write chooses an item, and each read of the data port gives its next byte.
class ConfigurationDevice {
 public:
  // Looking up an unknown item creates an empty one, which then reads as zeros.
  std::map<uint16_t, Bytes> Items;

  ConfigurationDevice() {
    auto& Ports = Host::Chipset().Ports;
    // Each selection also sets the offset back to zero, so choosing an item again reads it from
    // its start.
    Ports.OnWrite = [this](uint64_t Port, uint64_t Value) {
      if (Port == Configuration::SelectorPort) mSelected = {static_cast<uint16_t>(Value), 0};
    };
    // Other ports give nullopt, so this device gives no value for them. Past the end of an item
    // the port gives 0 and the offset stays.
    Ports.OnRead = [this](uint64_t Port) -> std::optional<uint64_t> {
      if (Port != Configuration::DataPort) return std::nullopt;
      const Bytes& Item = Items[mSelected.first];
      return mSelected.second < Item.size() ? Item[mSelected.second++] : 0;
    };
  }
  // Both hooks hold this object's address, so they must go before it does.
  ~ConfigurationDevice() { Host::Chipset().Ports.OnWrite = nullptr, Host::Chipset().Ports.OnRead = nullptr; }

  // Appends a directory entry of size, item number, two zero bytes and name, numbers big-endian.
  // For 17 bytes in item 0x123 the numbers are 0, 0, 0, 0x11, 0x01, 0x23, 0, 0.
  void AddFile(std::string_view Name, uint16_t Item, std::string_view Contents) {
    Bytes& Directory = Items[Configuration::FileDirectoryItem];
    if (Directory.empty()) Directory.resize(sizeof(uint32_t));
    // Only the lowest byte is counted up, which holds for up to 255 files.
    ++Directory[3];  // The count is big-endian.
    const auto Size = static_cast<uint32_t>(Contents.size());
    const uint8_t Numbers[] = {uint8_t(Size >> 24),
                               uint8_t(Size >> 16),
                               uint8_t(Size >> 8),
                               uint8_t(Size),
                               uint8_t(Item >> 8),
                               uint8_t(Item),
                               0,
                               0};
    Directory.insert(Directory.end(), std::begin(Numbers), std::end(Numbers));
    // The field starts as zeros, which pad the name. The name must fit, as the copy does not check
    // its length.
    Bytes Field(Configuration::FileNameSize);
    std::ranges::copy(Name, Field.begin());
    Directory.insert(Directory.end(), Field.begin(), Field.end());
    Items[Item] = Bytes(Contents.begin(), Contents.end());
  }

 private:
  std::pair<uint16_t, size_t> mSelected;
};

TEST(BootOrder, AFileIsFoundByItsNameInTheDevicesDirectory) {
  ConfigurationDevice Device;
  Device.AddFile("etc/boot-fail-wait", 0x20, "....");
  Device.AddFile("bootorder", 0x123, "/pci@i0cf8/usb@2\n");
  // The signature item is still empty here and reads as zeros, so this check has to come before
  // the item is filled.
  EXPECT_EQ(Configuration::ReadFile("bootorder"), std::nullopt) << "read without the device's signature";

  Device.Items[Configuration::SignatureItem] = {'Q', 'E', 'M', 'U'};
  const auto File = Configuration::ReadFile("bootorder");
  ASSERT_TRUE(File);
  EXPECT_EQ(std::string(File->begin(), File->end()), "/pci@i0cf8/usb@2\n");
  // The name must match in full: "boot" is only the beginning of "bootorder".
  EXPECT_EQ(Configuration::ReadFile("boot"), std::nullopt);
}

}  // namespace
