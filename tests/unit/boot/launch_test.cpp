// Starting one UEFI option: finding its device, what others are told, and refusals.
#include "boot/launch/launch.h"

#include "boot/launch/device_search.h"
#include "boot/options/boot_options.h"
#include "boot/variables.h"
#include "platform/protocols/boot/boot_events.h"
#include "platform/protocols/boot/boot_policy.h"
#include "platform/protocols/boot/post_files.h"
#include "platform/protocols/boot/uefi_boot_notify.h"
#include "platform/uefi/bus/usb.h"
#include "platform/uefi/event.h"
#include "platform/uefi/trace.h"
#include "tests/unit/boot/fixture.h"

namespace {

using Host::StatusCode;
using testing::IsEmpty;

constexpr StatusCode ReadyToBoot{EFI_PROGRESS_CODE, 0x03051001};
constexpr StatusCode NotLoaded{0x80000002, 0x03051002}, Failed{0x80000002, 0x03051003};

TEST(Launch, BootNowTellsOtherDriversInOrder) {
  static std::string Steps;
  static UEFI_BOOT_NOTIFY_PROTOCOL Notify{Service<[] { Steps += "before "; }>, Service<[] { Steps += "after "; }>};
  InstallOnNewHandle(Notify);
  constexpr auto Note = Service<[](EFI_EVENT, void* Step) { Steps += static_cast<const char*>(Step); }>;
  const Event Watches[] = {Event::OnGroup(EFI_EVENT_GROUP_READY_TO_BOOT, Note, const_cast<char*>("ready ")),
                           Event::OnProtocol(BootEvent::BeforeImageStart, Note, const_cast<char*>("starting ")),
                           Event::OnProtocol(BootEvent::LaunchReturned, Note, const_cast<char*>("returned"))};
  UsbDrive().Put(REMOVABLE_MEDIA_FILE, Host::Images().Define([](EFI_HANDLE, EFI_SYSTEM_TABLE*) {
    EXPECT_TRUE(IsProtocolInstalled(BootEvent::BootNowMarker) && gPostStatus == PostStatus::Booting);
    Steps += "running ";
    return EFI_SUCCESS;
  }));
  WriteOption(5, Host::UsbDevicePath(1));  // The whole drive.
  StartPost();
  EXPECT_EQ(BootNowByIndex(0), EFI_NOT_FOUND);
  DiscoverBootOptions();

  EXPECT_EQ(BootNowByIndex(1), EFI_OUT_OF_RESOURCES);
  EXPECT_EQ(BootNowByIndex(0), EFI_SUCCESS);
  EXPECT_EQ(Steps, "ready before starting running after returned");
  EXPECT_TRUE(!IsProtocolInstalled(BootEvent::BootNowMarker) && gPostStatus == PostStatus::TextPostScreen);
}

TEST(Launch, FailuresAreReportedForOptionsButNotForSearches) {
  Host::Drive::AttachUsb(2);
  UsbDrive().Put(u"\\fails.efi", Loader(EFI_ABORTED));
  Host::Drive::AttachUsb(3).Put(u"\\fails.efi", Loader());
  Host::Drive::AttachUsb(4).Put(u"\\fails.efi", Loader());
  Host::Volume().Files[PostFile::Shell] = {{EFI_SECTION_PE32, Loader()}};
  WriteOption(1, MakeFileDevicePath(UsbDrive().Handle, u"\\missing.efi"));
  WriteOption(2, MakeFileDevicePath(UsbDrive().Handle, u"\\fails.efi"));
  StartPost();
  DiscoverBootOptions();

  EXPECT_EQ(LaunchBootOption(1), EFI_NOT_FOUND);
  EXPECT_EQ(LaunchBootOption(2), EFI_ABORTED);
  EXPECT_THAT(std::exchange(Host::Log().Codes, {}), ElementsAre(ReadyToBoot, NotLoaded, ReadyToBoot, Failed));
  EXPECT_EQ(BootFileFromFileSystems(u"\\fails.efi"), EFI_SUCCESS);
  EXPECT_EQ(BootFirmwareVolumeFile(PostFile::Shell), EFI_SUCCESS);
  EXPECT_THAT(gLaunches, ElementsAre(2, NoOption, NoOption, NoOption));
  EXPECT_THAT(Host::Log().Codes, testing::Each(ReadyToBoot));
}

// The board's last steps before an operating system, its locks among them, hang on the ready-to-boot signal.
TEST(Launch, NothingStartsWhenTheBoardCannotBeToldOfIt) {
  AddLoaderOption(1);
  StartPost();
  DiscoverBootOptions();
  gBS->CreateEventEx = Service<[](uint32_t, EFI_TPL, EFI_EVENT_NOTIFY, void*, const EFI_GUID*, EFI_EVENT*) {
    return EFI_OUT_OF_RESOURCES;
  }>;

  EXPECT_EQ(LaunchBootOption(1), EFI_OUT_OF_RESOURCES);
  EXPECT_THAT(gLaunches, IsEmpty());
  EXPECT_THAT(Host::Log().Codes, IsEmpty());
  EXPECT_FALSE(BootCurrentVariable.Read());
  EXPECT_EQ(gPostStatus, PostStatus::TextPostScreen);
}

TEST(Launch, AnImageThatFailsVerificationIsReportedAndUnloaded) {
  UsbDrive().Put(u"\\unsigned.efi", Host::Images().Define({}, EFI_SECURITY_VIOLATION));
  StartPost();
  const size_t Images = LocateHandles<EFI_LOADED_IMAGE_PROTOCOL>().size();
  Cpu().Start([] { BootFileFromFileSystems(u"\\unsigned.efi"); });
  EXPECT_TRUE(Console().Shows("Secure Boot Violation"));
  Keyboard().Press(u'\r');
  ASSERT_TRUE(Cpu().RunToEnd());
  EXPECT_FALSE(Console().Shows("Secure Boot Violation"));
  EXPECT_EQ(LocateHandles<EFI_LOADED_IMAGE_PROTOCOL>().size(), Images);
}

// The volume has no default loader to fall back on, and the refusal is what the launch reports.
TEST(Launch, ARefusedLoaderReportsTheRefusal) {
  UsbDrive().Put(u"\\unsigned.efi", Host::Images().Define({}, EFI_SECURITY_VIOLATION));
  StartPost();
  EFI_STATUS Status = EFI_SUCCESS;
  Cpu().Start([&] {
    Status = LaunchDevicePath(MakeFileDevicePath(UsbDrive().Handle, u"\\unsigned.efi"), {}, LaunchWay::BootOption);
  });
  EXPECT_TRUE(Console().Shows("Secure Boot Violation"));
  Keyboard().Press(u'\r');
  ASSERT_TRUE(Cpu().RunToEnd());
  EXPECT_EQ(Status, EFI_SECURITY_VIOLATION);
}

TEST(Launch, ShortUsbPathsFindTheirDrive) {
  static EFI_USB_IO_PROTOCOL Usb{
      .UsbGetDeviceDescriptor = Service<[](EFI_USB_IO_PROTOCOL*, EFI_USB_DEVICE_DESCRIPTOR* Device) {
        *Device = {.DeviceClass = 8, .VendorId = 0x1234, .ProductId = 0x5678, .SerialNumberString = 3};
        return EFI_SUCCESS;
      }>,
      .UsbGetStringDescriptor = Service<[](EFI_USB_IO_PROTOCOL*, uint16_t, uint8_t, char16_t** Text) {
        *Text = CopyToPool(u"S1");
        return EFI_SUCCESS;
      }>,
      .UsbGetSupportedLanguages = Service<[](EFI_USB_IO_PROTOCOL*, uint16_t** Languages, uint16_t* Size) {
        static uint16_t English = 0x409;
        *Languages = &English;
        *Size = sizeof English;
        return EFI_SUCCESS;
      }>};
  static EFI_DISK_IO_PROTOCOL DiskIo{};
  EFI_HANDLE& Stick = UsbDrive().Handle;
  InstallProtocol(Stick, Usb);
  InstallProtocol(Stick, DiskIo);
  void* Opened = nullptr;
  gBS->OpenProtocol(Stick, &EFI_DISK_IO_PROTOCOL::Guid, &Opened, gImageHandle, Stick, EFI_OPEN_PROTOCOL_BY_DRIVER);

  const auto ByClass = [](USB_CLASS_NODE Node) { return MakeDevicePath(PathKind::UsbClass, AsBytes(Node)); };
  const auto BySerial = [](std::u16string_view Serial) {
    return MakeDevicePath(PathKind::UsbWwid,
                          ByteWriter{}.U16(0).U16(0x1234).U16(0x5678).Append(ElementBytes(Serial)).Take());
  };
  EXPECT_FALSE(FindUsbBootFileSystem(BySerial(u"S1"))) << "it has no loader yet";
  UsbDrive().Put(REMOVABLE_MEDIA_FILE, Loader());
  const std::pair<Bytes, bool> Cases[] = {{ByClass({0x1234, 0xFFFF, 8, 0xFF, 0}), true},
                                          {ByClass({0xFFFF, 0xFFFF, 3, 0xFF, 0xFF}), false},
                                          {BySerial(u"S1"), true},
                                          {BySerial(u"S"), false},
                                          {BySerial(u""), false},
                                          {MakeDevicePath(PathKind::UsbWwid, Bytes(3)), false}};
  for (const auto& Case : Cases) EXPECT_EQ(FindUsbBootFileSystem(Case.first) == Stick, Case.second) << &Case - Cases;
}

// As stock firmware writes options for NVMe namespaces: the disk, with neither partition nor file.
TEST(Launch, AWholeDiskBootsTheFirstOfItsFileSystemsThatHoldsTheDefaultLoader) {
  static EFI_BLOCK_IO_MEDIA Media{.MediaPresent = true, .BlockSize = 512, .LastBlock = 0xFFFF};
  static EFI_BLOCK_IO_PROTOCOL Disk{.Media = &Media};
  const Bytes DiskPath = JoinDevicePaths(Host::PciDevicePath(4), MakeDevicePath(PathKind::Nvme, Bytes(12)));
  EFI_HANDLE Whole = AddDevice(DiskPath);
  InstallProtocol(Whole, Disk);
  const auto AddPartition = [&](uint32_t Number) {
    return &Host::Drive::Attach(JoinDevicePaths(DiskPath, Host::PartitionDevicePath(Number, {Number})), false);
  };
  Host::Drive* Partitions[] = {AddPartition(3), AddPartition(1), AddPartition(2)};
  Partitions[0]->Put(REMOVABLE_MEDIA_FILE, Loader(EFI_ABORTED));
  Partitions[2]->Put(REMOVABLE_MEDIA_FILE, Loader());
  WriteOption(1, DiskPath);
  StartPost();
  DiscoverBootOptions();

  EXPECT_EQ(FindRemovableMediaFileSystem(DiskPath), Partitions[2]->Handle) << "the first partition has no loader";
  EXPECT_EQ(LaunchBootOption(1), EFI_SUCCESS);
  EXPECT_EQ(FindRemovableMediaFileSystem(MakeFileDevicePath(Partitions[1]->Handle, u"\\missing.efi")), nullptr);
  EXPECT_EQ(FindRemovableMediaFileSystem(Host::PciDevicePath(4)), nullptr) << "a controller is no disk";
}

TEST(Launch, TheBoardsPolicyStartsItsLoaderFromFixedDisksOnly) {
  static BOOT_POLICY_PROTOCOL Policy{.IsEnabled = Service<[] { return true; }>,
                                     .GetPolicy = Service<[](BOOT_POLICY* Record) {
                                       *Record = {.BootFixedDisk = 1, .Folder = u"Vendor"};
                                       return EFI_SUCCESS;
                                     }>};
  InstallOnNewHandle(Policy);
  constexpr char16_t Path[] = u"\\EFI\\Vendor\\Boot\\bootmgfw.efi";
  UsbDrive().Put(Path, Loader());
  Host::Drive::Attach(Host::SataDevicePath(0), false).Put(Path, Loader());
  AddLoaderOption(1);
  StartPost();
  DiscoverBootOptions();
  LaunchBootOption(1);
  EXPECT_EQ(gLaunches.size(), 2u);
}

}  // namespace
