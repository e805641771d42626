// Reading the options from NVRAM, their orders and their names.
#include "boot/menus/boot_menu.h"
#include "boot/options/boot_now.h"
#include "boot/options/key_options.h"
#include "boot/options/option_names.h"
#include "boot/options/sata_port.h"
#include "boot/variables.h"
#include "engine/strings/device_path_text.h"
#include "engine/strings/languages.h"
#include "engine/variables/cache.h"
#include "platform/uefi/bus/pci.h"
#include "tests/unit/boot/fixture.h"

namespace {

constexpr EFI_GUID SomeGuid = "11111111-2222-3333-4444-555555555555"_guid;
constexpr uint32_t Active = LOAD_OPTION_ACTIVE, Hidden = LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN, Inactive = 0;

const Bytes SomePath = MakeFileDevicePath(nullptr, u"\\a.efi");

TEST(BootOptions, TheOrderIsReconciledWithTheOptionsThatExist) {
  StartDriver();
  const struct {
    std::vector<uint32_t> Attributes;  // Of options 1, 2 and so on.
    OptionOrder Stored, Expected;
  } Cases[] = {
      {{}, {4}, {}},
      {{Active, Active}, {}, {1, 2}},
      {{Inactive, Active, Active}, {3, 1}, {3, 2, 1}},
      {{Active, Active, Active}, {2, 9, 2, 3}, {2, 3, 1}},
      {{Hidden, Active, Hidden, Active}, {1, 2, 3, 4}, {2, 4, 3, 1}},
  };
  for (const auto& [Attributes, Stored, Expected] : Cases) {
    for (uint16_t Index = 0; Index < Attributes.size(); ++Index) WriteOption(Index + 1, SomePath, Attributes[Index]);
    WriteBootOrder(Stored);
    ASSERT_EQ(DiscoverBootOptions(), EFI_SUCCESS);
    EXPECT_EQ(ReadBootOrder(), Expected);
    EXPECT_EQ(BootNowCountVariable.ReadValue<uint16_t>(), Expected.size());
  }
}

TEST(BootOrderMerge, MovesOnlyTheShownOptionsAmongTheirOwnPlaces) {
  const struct {
    OptionOrder Order;
    std::vector<uint16_t> Shown;
    OptionOrder Merged;
  } Cases[] = {
      {{0, 1, 2, 3}, {3, 0}, {3, 1, 2, 0}},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
       {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
       {11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {{4, 0xFFFF, 2, 4}, {2, 4}, {2, 0xFFFF, 4, 4}},
      // What was not shown cannot be dropped anywhere.
      {{0, 1, 2}, {2, 7, 0}, {0, 1, 2}},
      {{0, 1, 2}, {2}, {0, 1, 2}},
  };
  for (const auto& [Order, Shown, Merged] : Cases) {
    EXPECT_EQ(MergeShownOrder(Order, Shown), Merged) << testing::PrintToString(Order);
  }
}

TEST(BootOptions, OnlyWellFormedVariablesWithOptionNamesCount) {
  StartDriver();
  const Bytes Sound = EncodeLoadOption({Active, u"Name", SomePath, {1, 2}});
  for (const char16_t* Name :
       {u"boot000a", u"Boot000A", u"BootFFFF", u"BootFFFE", u"Driver0002", u"Boot00012", u"Boot00G1"})
    Global(Name).Write(Sound);
  NvramVariable{u"BootFFFF", SomeGuid}.Write(Sound);
  NvramVariable{u"Boot0005", SomeGuid}.Write(Sound);
  Global(u"Boot0001").Write(ByteSpan{Sound}.first(5));
  Global(u"Boot0002").Write(ByteSpan{Sound}.first(Sound.size() - 3));
  WriteOption(3, {4, 4, 2, 0, 0x7F, 0xFF, 4, 0});

  DiscoverBootOptions();
  EXPECT_THAT(ReadBootOrder(), ElementsAre(0xA, 0xFFFF, 0xFFFE));
  EXPECT_EQ(gUnusedBootOptionNumber, 0xFFFD);
  EXPECT_THAT(FindBootOption(0xA)->OptionalData, ElementsAre(1, 2));
  EXPECT_EQ(Global(u"DriverOrder").ReadValue<uint16_t>(), 2);
  EXPECT_TRUE(Global(u"Boot0002").Read());
}

TEST(KeyOptions, BothLayoutsAreReadAndOtherSizesAreNot) {
  constexpr uint32_t TwoKeysWithAlt = 2u << 30 | 1 << 10;
  const auto Variable = [](size_t Padding, size_t Keys) {
    ByteWriter Out;
    Out.U32(TwoKeysWithAlt).U32(0xC0FFEE).U16(7).Zeros(Padding).U16(SCAN_F1).U16(0);
    return (Keys == 2 ? Out.U16(0).U16(u'x') : Out).Take();
  };
  for (const size_t Padding : {0, 2}) {
    const auto Key = ParseKeyOption(Variable(Padding, 2));
    ASSERT_TRUE(Key);
    EXPECT_EQ(std::tuple(Key->ScanCode, Key->UnicodeChar, Key->KeyShiftState, Key->BootOption, Key->BootOptionCrc),
              std::tuple(SCAN_F1, u'x', 0x80000030, 7, 0xC0FFEE));
    EXPECT_FALSE(ParseKeyOption(Variable(Padding, 1)));
  }
  EXPECT_FALSE(ParseKeyOption(Variable(1, 2)));
}

TEST(BootNow, EntriesFollowTheArrayOrTheEditedOrder) {
  StartDriver();
  AddLoaderOption(1, Inactive);
  AddLoaderOption(2);
  AddLoaderOption(3, Hidden);
  AddLoaderOption(4);
  DiscoverBootOptions();
  LoadVariableCache();
  EXPECT_EQ(GetBootNowName(0), u"Loader 1 (64MB) ");
  EXPECT_EQ(GetBootNowName(2), std::nullopt);
  EXPECT_EQ(GetBootNowName(4), std::nullopt);
  EXPECT_TRUE(IsBootNowEntryDisabled(0));

  SetCachedValue(VarIndex::BootOrder, 0, gUnusedBootOptionNumber);  // The user disables option 2.
  EXPECT_EQ(GetBootNowName(0, true), u"Loader 4 (64MB) ");
  EXPECT_EQ(GetBootNowName(2, true), u"Loader 2 (64MB) ");
  EXPECT_FALSE(IsBootNowEntryDisabled(1));
  EXPECT_TRUE(IsBootNowEntryDisabled(1, false, true));
  // Only as many entries as there are options count.
  const std::vector<uint16_t> LongOrder{4, 1, 3, gUnusedBootOptionNumber, 2};
  const ByteSpan LongOrderBytes = ElementBytes(LongOrder);
  gVariableCache[VarIndex::BootOrder].assign(LongOrderBytes.begin(), LongOrderBytes.end());
  EXPECT_TRUE(IsBootNowEntryDisabled(1, false, true));
  EXPECT_FALSE(IsBootNowEntryDisabled(3, false, true));
}

// As the board names its own: by the drive's kind and model, never by a path that nobody can read.
TEST(OptionNames, AnOptionWithoutADescriptionIsNamedAfterItsDrive) {
  StartDriver();
  const Bytes OnTheStick = MakeFileDevicePath(UsbDrive().Handle, u"\\a.efi");
  WriteOption(1, OnTheStick, Active, u"");
  WriteOption(2, OnTheStick, Active, u"  ");
  WriteOption(3, MakeDevicePath(PathKind::Nvme, Bytes(12)), Active, u"");
  WriteOption(4, OnTheStick, Active, u"Named");
  DiscoverBootOptions();
  EXPECT_EQ(GetBootNowName(0), u"USB Drive (64MB) ");
  EXPECT_EQ(GetBootNowName(1), u"USB Drive (64MB) ");
  EXPECT_EQ(GetBootNowName(2), u"DevicePath(Type 3, SubType 17)");
  EXPECT_EQ(GetBootNowName(3), u"Named (64MB) ");
}

TEST(OptionNames, ADrivesModelLosesThePaddingOfItsField) {
  const std::u16string Long(120, u'M');
  const struct {
    std::u16string_view Name, Model;
  } Cases[] = {
      // The NVMe driver's "serial-model-namespace", each field as wide as the controller reports it.
      {u"nv1                 -QEMU NVMe Ctrl                           -1", u"QEMU NVMe Ctrl"},
      {u"nv1     -QEMU NVMe Ctrl    -0", u"QEMU NVMe Ctrl"},
      {u"QEMU HARDDISK                           ", u"QEMU HARDDISK"},
      // Hyphens of a model's own name are no fields.
      {u"USB-Stick-Pro", u"USB-Stick-Pro"},
      {u"SN1 -Disk-Pro-2", u"SN1 -Disk-Pro-2"},
      {Long, std::u16string_view{Long}.substr(0, 99)},
      {u"", u""},
  };
  for (const auto& Case : Cases) EXPECT_EQ(DriveModelOf(Case.Name), Case.Model) << &Case - Cases;
}

// Each entry is booted by the index that it is listed at, whatever the boot order.
TEST(BootMenu, ListsTheEntriesByTheirBootNowIndexesAndBootsTheOneChosen) {
  StartDriver();
  for (const uint16_t Number : {1, 2, 3}) WriteOption(Number, SomePath);
  WriteBootOrder({3, 1, 2});
  DiscoverBootOptions();
  ASSERT_EQ(BuildBbsMenuItems(), EFI_SUCCESS);
  std::vector<uint32_t> Indexes;
  for (const BBS_MENU_ITEM& Item : gBbsMenuItems) Indexes.push_back(Item.Index);
  EXPECT_THAT(Indexes, testing::ElementsAre(0, 1, 2));

  constexpr auto ChooseLast =
      Service<[](EFI_HII_HANDLE, EFI_STRING_ID, EFI_STRING_ID, POPUP_MENU_ITEM*, uint16_t, uint16_t* Chosen) {
        *Chosen = 2;
        return EFI_SUCCESS;
      }>;
  ASSERT_EQ(ChooseBootDevice(ChooseLast), EFI_SUCCESS);
  EXPECT_EQ(gBbsMenuSelection, 2u);
}

uint32_t gChannel = 0;
uint32_t gControllerId = 0;

Host::Drive& AttachDisk(uint8_t Device, uint8_t Function, PathKind Transport = PathKind::Sata) {
  static EFI_DISK_INFO_PROTOCOL Info{.WhichIde =
                                         Service<[](EFI_DISK_INFO_PROTOCOL*, uint32_t* Channel, uint32_t* Drive) {
                                           *Channel = gChannel;
                                           *Drive = 0;
                                           return EFI_SUCCESS;
                                         }>};
  static EFI_PCI_IO_PROTOCOL Pci{.ReadConfig =
                                     Service<[](EFI_PCI_IO_PROTOCOL*, EFI_PCI_IO_WIDTH, uint32_t, size_t, void* Id) {
                                       *static_cast<uint32_t*>(Id) = gControllerId;
                                       return EFI_SUCCESS;
                                     }>};
  EFI_HANDLE Controller = AddDevice(Host::PciDevicePath(Device, Function));
  InstallProtocol(Controller, Pci);
  auto& Disk =
      Host::Drive::Attach(JoinDevicePaths(DevicePathOf(Controller), MakeDevicePath(Transport, Bytes(6))), false);
  InstallProtocol(Disk.Handle, Info);
  return Disk;
}

TEST(SataPorts, FollowTheBoardsWiring) {
  constexpr uint32_t Chipset = 0x43B71022, Processor = 0x79011022;
  const struct {
    uint8_t Device, Function;
    PathKind Transport;
    uint32_t Id, Channel;
    uint8_t SocketStrap;
    uint16_t Port;
  } Cases[] = {
      {0, 1, PathKind::Sata, Chipset, 2, 0, 4},
      {0, 1, PathKind::Sata, Chipset, 8, 0, UnknownSataPort},
      {0, 1, PathKind::Sata, Processor, 2, 0, UnknownSataPort},
      {0, 1, PathKind::Nvme, Chipset, 2, 0, UnknownSataPort},
      {0, 2, PathKind::Sata, Processor, 3, 0, M2SocketPort},
      {0, 2, PathKind::Sata, Processor, 3, 0x80, 5},
      {0x11, 0, PathKind::Sata, 0, 0, 0, 4},
      {0x1F, 5, PathKind::Atapi, 0, 1, 0, 5},
      {0x1F, 5, PathKind::Atapi, 0, 0xFFFFFFFF, 0, UnknownSataPort},
  };
  for (const auto& Case : Cases) {
    gControllerId = Case.Id;
    gChannel = Case.Channel;
    Host::Chipset().Mmio.Values[0xFED816D2] = Case.SocketStrap;
    EXPECT_EQ(GetSataPortIndex(AttachDisk(Case.Device, Case.Function, Case.Transport).Handle), Case.Port)
        << &Case - Cases;
  }
}

TEST(OptionNames, APartitionIsNamedAfterItsWholeDiskAndItsPort) {
  StartDriver();
  gControllerId = 0x43B51022;
  gChannel = 1;
  Host::Drive& Disk = AttachDisk(0, 1);
  HandleProtocol<EFI_BLOCK_IO_PROTOCOL>(Disk.Handle)->Media->LastBlock = 976'562'499;
  const Bytes Short = Host::PartitionDevicePath(1, SomeGuid);
  Host::Drive& Partition = Host::Drive::Attach(JoinDevicePaths(DevicePathOf(Disk.Handle), Short), false);
  WriteOption(1, MakeFileDevicePath(Partition.Handle, u"\\a.efi"), Active, u"Whole path  ");
  WriteOption(2, JoinDevicePaths(Short, SomePath), Active, u"Short");
  WriteOption(3, Host::PartitionDevicePath(2, SomeGuid), Active, u"Gone");

  DiscoverBootOptions();
  AddDrivePortToBootNames();
  EXPECT_EQ(GetBootOptionDisplayName(*FindBootOption(1)), u"Whole path (476837MB) ");
  EXPECT_EQ(FindBootOption(2)->Description, u"Short (SATA_2: )");
  EXPECT_EQ(FindBootOption(3)->Description, u"Gone");

  for (Host::Drive* Volume : {&Partition, &Disk})
    UninstallProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(Volume->Handle, *Volume);
  EXPECT_EQ(BuildDriveDescription(Short, u"Short"), u"Short (Drive not present)");
  gPlatformLangCache = "de-DE";
  EXPECT_EQ(BuildDriveDescription(Short, u"Short"), u"Short (Laufwerk nicht vorhanden)");
}

TEST(DevicePathText, NamesKnownNodesAndIsBounded) {
  const Bytes Disk = JoinDevicePaths(Host::PciDevicePath(0x1F, 2), MakeDevicePath(PathKind::Atapi, Bytes{1, 0, 0, 0}));
  EXPECT_EQ(DevicePathToDisplayText(JoinDevicePaths(Disk, Host::PartitionDevicePath(3, SomeGuid))),
            u"PCI(1F|2)\\ATA(Sec,Ma)\\HD(Part3,Sig11111111-2222-3333-4444-555555555555)");
  EXPECT_EQ(DevicePathToDisplayText(MakeDevicePath(PathKind::HardDrive, Bytes(3))), u"DevicePath(Type 4, SubType 1)");

  Bytes Long;
  for (int Node = 0; Node < 200; ++Node) Long = JoinDevicePaths(Long, Disk);
  EXPECT_EQ(DevicePathToDisplayText(Long).size(), 511u);
}

}  // namespace
