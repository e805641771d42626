// Legacy groups, their order and the legacy launch, against a fake legacy BIOS.
#include "boot/launch/launch.h"
#include "boot/legacy/legacy_groups.h"
#include "boot/legacy/legacy_names.h"
#include "boot/options/boot_now.h"
#include "boot/options/option_names.h"
#include "boot/variables.h"
#include "engine/events.h"
#include "engine/strings/languages.h"
#include "engine/variables/cache.h"
#include "platform/protocols/boot/legacy_region_copy.h"
#include "platform/uefi/system/acpi.h"
#include "tests/unit/boot/fixture.h"

namespace {

using Entries = std::vector<uint16_t>;

constexpr uint16_t Off = 0xFFFF;
constexpr uint16_t Unranked = BBS_UNPRIORITIZED_ENTRY, Never = BBS_DO_NOT_BOOT_FROM;
constexpr uint16_t DisksOption = 1, SticksOption = 2, NetworkOption = 3;
constexpr NvramVariable DisabledDevices{u"DisabledDevs", BootManagerGuid, VariableAccess::Stored};

// Three SATA disks, two USB sticks that pose as disks, and a network card.
std::array<BBS_TABLE, 6> gDevices;
std::vector<Entries> gPrioritiesAtBoot;

Entries Priorities() {
  Entries All;
  for (const BBS_TABLE& Device : gDevices) All.push_back(uint16_t{Device.BootPriority});
  return All;
}

Bytes Order(std::initializer_list<LEGACY_DEV_ORDER_GROUP> Groups) {
  Bytes Image;
  for (const auto& Group : Groups) Group.AppendTo(Image);
  return Image;
}

Bytes LegacyPath(uint16_t Type) { return MakeDevicePath(PathKind::Bbs, ByteWriter{}.U16(Type).Zeros(3).Take()); }

class Legacy : public testing::Test {
 protected:
  void SetUp() override {
    static EFI_LEGACY_BIOS_PROTOCOL Bios{
        .LegacyBoot = Service<[](EFI_LEGACY_BIOS_PROTOCOL*, const EFI_DEVICE_PATH_PROTOCOL*, uint32_t, const void*) {
          gPrioritiesAtBoot.push_back(Priorities());
          return EFI_DEVICE_ERROR;
        }>,
        .GetBbsInfo = Service<[](EFI_LEGACY_BIOS_PROTOCOL*, uint16_t*, HDD_INFO**, uint16_t* Count, BBS_TABLE** Table) {
          *Count = gDevices.size();
          *Table = gDevices.data();
          return EFI_SUCCESS;
        }>};
    InstallOnNewHandle(Bios);
    for (uint8_t Port : {0, 1, 2})
      gDevices[Port] = {.DeviceType = BBS_HARDDISK, .DeviceHandle = AddDevice(Host::SataDevicePath(Port))};
    for (uint8_t Port : {3, 4})
      gDevices[Port] = {.DeviceType = BBS_HARDDISK, .DeviceHandle = Host::Drive::AttachUsb(Port).Handle};
    gDevices[5] = {.DeviceType = BBS_EMBED_NETWORK};

    WriteOption(DisksOption, LegacyPath(BBS_HARDDISK));
    WriteOption(SticksOption, LegacyPath(BBS_HARDDISK));
    WriteOption(NetworkOption, LegacyPath(BBS_EMBED_NETWORK));
    StartPost();
  }

  static void Discover(const Bytes& Stored = Order({Disks, Sticks, Network})) {
    LegacyDevOrderVariable.Write(Stored);
    DiscoverBootOptions();
    LoadVariableCache();
  }

  static void SetPlace(size_t Position, uint16_t Device) {
    SetCachedValue(VarIndex::LegacyDevOrder, gCurrentLegacyGroup->LegacyOrderOffset + 6 + 2 * Position, Device);
  }

  static inline const LEGACY_DEV_ORDER_GROUP Disks{BBS_HARDDISK, {0, 1, 2}}, Sticks{BBS_HARDDISK, {3, 4}},
      Network{BBS_EMBED_NETWORK, {5}};
};

TEST_F(Legacy, GroupsPairWithOptionsInBootOrder) {
  WriteOption(4, LegacyPath(BBS_CDROM));
  Bytes NamingItsDevice = LegacyPath(BBS_HARDDISK);
  for (const uint8_t Byte : Host::UsbDevicePath(3)) NamingItsDevice.push_back(Byte);
  WriteOption(SticksOption, NamingItsDevice);
  WriteBootOrder({4, NetworkOption, SticksOption, DisksOption});
  Discover(Order({{BBS_FLOPPY, {0}}, Disks, Sticks, {BBS_EMBED_NETWORK, {0xFF05}}}));

  EXPECT_EQ(LegacyDevOrderVariable.Read(), Order({Network, Sticks, Disks}));
  EXPECT_THAT(ReadBootOrder(), ElementsAre(NetworkOption, SticksOption, DisksOption));
  EXPECT_EQ((NvramVariable{u"LegacyDev", LegacyDevOrderGuid}.ReadValue<uint16_t>()), 3);
  EXPECT_EQ(CountBootNowEntries(), 6);
  EXPECT_EQ(GetBootNowName(1), u"USB SATA Device 1 HDD");
  EXPECT_EQ(GetBootNowName(4), u"USB 4 HDD  (64MB)  ");
  EXPECT_EQ(GetBootOptionDisplayName(*FindBootOption(NetworkOption)), u"Unknown Embedded Network");
}

TEST_F(Legacy, ADamagedOrderIsLeftAloneAndNothingInItIsBooted) {
  const auto WithLength = [](uint16_t Length) {
    Bytes Image = Order({Disks, Sticks});
    WriteAt<uint16_t>(Image, Disks.Size() + 4, Length);
    return Image;
  };
  for (const Bytes& Damaged : {WithLength(0), WithLength(5), WithLength(8)}) {
    Discover(Damaged);
    EXPECT_EQ(SaveLegacyDevOrder(GetCachedVariable(VarIndex::LegacyDevOrder)), EFI_SUCCESS);
    EXPECT_EQ(LegacyDevOrderVariable.Read(), Damaged);
    EXPECT_EQ(ReadBootOrder().size(), 3u);
    EXPECT_EQ(CountBootNowEntries(), 0);
  }
}

TEST_F(Legacy, ADeviceThatLeftTheBbsTableLeavesTheOrderToo) {
  Discover(Order({{BBS_HARDDISK, {0, 6, 1, 0xFF07, 2}}, {BBS_HARDDISK, {9, 3, 4}}, Network}));
  EXPECT_EQ(LegacyDevOrderVariable.Read(), Order({Disks, Sticks, Network}));
  EXPECT_EQ(ReadBootOrder().size(), 3u);
  EXPECT_EQ(CountBootNowEntries(), 6);
}

TEST_F(Legacy, EditsKeepTheEnabledDevicesTogether) {
  Discover();
  SelectLegacyGroup(0);
  const struct {
    size_t Position;
    uint16_t Device;
    Entries Result;
  } Steps[] = {{0, 2, {2, 1, 0}},       {1, Off, {2, 0, Off}}, {2, 2, {0, 2, Off}},
               {0, Off, {2, Off, Off}}, {2, 1, {2, 1, Off}},   {0, 0, {0, 1, Off}}};
  for (const auto& [Position, Device, Result] : Steps) {
    SetPlace(Position, Device);
    EXPECT_EQ(GetCachedLegacyGroup(*gCurrentLegacyGroup)->Entries, Result);
  }
  EXPECT_EQ(GetAdjacentLegacyDevice(6, true), 0);
  EXPECT_EQ(GetAdjacentLegacyDevice(6, false), 1);
  EXPECT_EQ(GetAdjacentLegacyDevice(8, false), 1);
  EXPECT_EQ(GetAdjacentLegacyDevice(10, true), Off);
  EXPECT_FALSE(ApplyLegacyPriorityChange(12, 1));
  EXPECT_TRUE(IsBootNowEntryDisabled(2, false, true));
  EXPECT_FALSE(IsBootNowEntryDisabled(1, false, true));

  for (int Enabled = 2; Enabled > 0; --Enabled) SetPlace(0, Off);
  gPlatformLangCache = "fr-FR";
  EXPECT_EQ(GetBootOptionDisplayName(*gCurrentLegacyGroup), u"Désactivé dans l'ordre BBS");
}

TEST_F(Legacy, ADisabledDeviceStaysDisabledForAsLongAsItsPathIsListed) {
  Discover();
  SelectLegacyGroup(0);
  SetPlace(1, Off);
  WriteBootOrder({NetworkOption, DisksOption, SticksOption});
  const int& Changes = CountEvents(BootOrderChangedEvent);
  ASSERT_EQ(SaveLegacyDevOrder(GetCachedVariable(VarIndex::LegacyDevOrder)), EFI_SUCCESS);

  const Bytes Saved = Order({Network, {BBS_HARDDISK, {0, 2, 0xFF01}}, Sticks});
  EXPECT_EQ(LegacyDevOrderVariable.Read(), Saved);
  EXPECT_EQ(DisabledDevices.Read(), Host::SataDevicePath(1));
  EXPECT_THAT(GetCachedLegacyGroup(*gCurrentLegacyGroup)->Entries, ElementsAre(0, 2, Off));
  EXPECT_EQ(Changes, 1);
  Bytes Cached = GetCachedVariable(VarIndex::LegacyDevOrder);
  RebuildCachedLegacyDevOrder(Cached, Saved);
  EXPECT_EQ(Changes, 1);
  RebuildCachedLegacyDevOrder(Cached, Order({Network, Disks, Sticks}));
  EXPECT_EQ(Changes, 2);

  Discover(Order({Network, {BBS_HARDDISK, {0xFF01, 0, 2}}, Sticks}));
  EXPECT_EQ(LegacyDevOrderVariable.Read(), Saved);
  DisabledDevices.Write(Bytes{3, 18, 0xFF, 0xFF});
  Discover(Saved);
  EXPECT_THAT(GetCachedLegacyGroup(*FindBootOption(DisksOption))->Entries, ElementsAre(0, 2, 1));
}

TEST_F(Legacy, DefaultsAreArrangedLikeTheStoredGroups) {
  Discover(Order({{BBS_HARDDISK, {2, 1, 0}}, {BBS_HARDDISK, {4, 3}}, Network}));
  const Bytes Defaults = Order({Network, Sticks, Disks}), Arranged = Order({Disks, Sticks, Network});
  EXPECT_EQ(MatchDefaultLegacyDevOrder(Defaults), Arranged);
  EXPECT_THAT(MatchDefaultLegacyDevOrder(Order({Disks})), IsEmpty());
  const Bytes OneDiskGroup = Order({{BBS_HARDDISK, {0, 1, 2, 3}}, {BBS_FLOPPY, {4}}, Network});
  EXPECT_EQ(MatchDefaultLegacyDevOrder(OneDiskGroup), LegacyDevOrderVariable.Read());

  Bytes Cached = GetCachedVariable(VarIndex::LegacyDevOrder);
  RebuildCachedLegacyDevOrder(Cached, Bytes(Defaults.size()));
  EXPECT_EQ(Cached, LegacyDevOrderVariable.Read());
  RebuildCachedLegacyDevOrder(Cached, Defaults);
  EXPECT_EQ(Cached, Arranged);
}

TEST_F(Legacy, TheWalkRanksTheDevicesFromEachOptionOnAndSkipsAGroupThatIsOff) {
  DisabledDevices.Write(ByteWriter{}.Append(Host::SataDevicePath(1)).Append(Host::UsbDevicePath(3)).Take());
  LegacyDevOrderVariable.Write(Order({{BBS_HARDDISK, {2, 0, 0xFF01}}, {BBS_HARDDISK, {0xFF03}}, Network}));
  StartFlow();
  ASSERT_TRUE(RunUntilTrace("setup: entering"));

  const Entries Disks{1, Never, 0, Never, Unranked, 2}, Network{Unranked, Never, Unranked, Never, Unranked, 0};
  ASSERT_GE(gPrioritiesAtBoot.size(), 4u);
  EXPECT_THAT(std::span(gPrioritiesAtBoot).first(4), ElementsAre(Disks, Disks, Disks, Network));
}

TEST_F(Legacy, BootNowPutsTheChosenDeviceFirst) {
  Discover();
  gDevices[1].BootPriority = BBS_IGNORE_ENTRY;
  EXPECT_EQ(BootNowByIndex(4), EFI_DEVICE_ERROR);
  EXPECT_THAT(gPrioritiesAtBoot.front(), ElementsAre(1, BBS_IGNORE_ENTRY, 2, 3, 0, 4));
}

TEST_F(Legacy, TheRsdpCopyOfAUefiBootIsWipedBeforeALegacyOne) {
  constexpr uint64_t CopyAddress = 0xF0000, FirstRange = 0x26E;
  static std::vector<size_t> CopiedSizes;
  static LEGACY_REGION_COPY_PROTOCOL Region{Service<[](const void*, size_t, size_t Size, LEGACY_REGION_COPY* Where) {
    CopiedSizes.push_back(Size);
    if (Where) *Where = {CopyAddress, Size};
    return EFI_SUCCESS;
  }>};
  static uint8_t Table[36];
  InstallOnNewHandle(Region);
  gBS->InstallConfigurationTable(&ACPI_10_TABLE_GUID, Table);
  gBS->InstallConfigurationTable(&SMBIOS_ENTRY_POINT_GUID, Table);
  EditStore<SetupStore>([](SetupStore& Setup) { Setup.CsmLaunch = CsmMode::Enabled; });
  AddLoaderOption(9);
  Discover();
  LaunchBootOption(9);
  EXPECT_THAT(CopiedSizes, ElementsAre(36, 5, 31));

  auto& Chipset = Host::Chipset();
  Chipset.Msrs.Values[FirstRange] = 0x0505;
  Chipset.Mmio.OnWrite = [&](uint64_t, uint64_t) { EXPECT_EQ(Chipset.Msrs.Values[FirstRange], 0x1818181818181818u); };
  LaunchBootOption(NetworkOption);
  EXPECT_EQ(Chipset.Mmio.Writes.size(), 36u);
  EXPECT_EQ(Chipset.Msrs.Values[FirstRange], 0x0505u);
  EXPECT_EQ(Chipset.Msrs.Values[0xC0010010], 0u);
}

TEST_F(Legacy, AWipeStaysWithinTheCopyThatWasAskedFor) {
  // A board's record that claims more than was copied, or a place outside the BIOS area.
  for (const auto& [Address, Size, Wiped] : {std::tuple{0xF0000u, 4096u, 36u}, {0x1000u, 36u, 0u}}) {
    static LEGACY_REGION_COPY gClaimed;
    gClaimed = {Address, Size};
    static LEGACY_REGION_COPY_PROTOCOL Region{Service<[](const void*, size_t, size_t, LEGACY_REGION_COPY* Where) {
      if (Where) *Where = gClaimed;
      return EFI_SUCCESS;
    }>};
    static uint8_t Table[36];
    static const bool Installed = [] {
      InstallOnNewHandle(Region);
      gBS->InstallConfigurationTable(&ACPI_10_TABLE_GUID, Table);
      EditStore<SetupStore>([](SetupStore& Setup) { Setup.CsmLaunch = CsmMode::Enabled; });
      AddLoaderOption(9);
      Discover();
      return true;
    }();
    ASSERT_TRUE(Installed);
    Host::Chipset().Mmio.Writes.clear();
    LaunchBootOption(9);
    LaunchBootOption(NetworkOption);
    EXPECT_EQ(Host::Chipset().Mmio.Writes.size(), Wiped) << Address;
  }
}

TEST_F(Legacy, DevicesAreNamedByTheBiosOrByTheirPath) {
  HDD_INFO Channels[1]{};
  Channels[0].IdentifyDrive[1][76] = 0x0004;
  const struct {
    PathKind Kind;
    Bytes Payload;
    uint16_t BbsIndex;
    std::optional<std::u16string> Name;
  } Cases[] = {
      {PathKind::Atapi, {1, 0, 0, 0}, 1, u"Secondary Master"},
      {PathKind::Atapi, {0, 1, 0, 0}, 2, u"SATA 1"},
      {PathKind::Atapi, {0, 1, 0, 0}, 9, u"Primary Slave"},
      {PathKind::Scsi, {3, 0, 1, 0}, 0, u"SCSI 3 LUN 1"},
      {PathKind::Mac, {0x52, 0x54, 0, 0xAB, 1, 2, 0}, 0, u"Mac: 52:54:00:AB:01:02"},
      {PathKind::UsbClass, {0, 0, 0, 0, 8, 0, 0}, 0, u"USB 8h - Mass Storage Device"},
      {PathKind::Infiniband, Bytes(43), 0, std::nullopt},
  };
  for (const auto& [Kind, Payload, BbsIndex, Name] : Cases)
    EXPECT_EQ(GetLegacyDevicePathName(MakeDevicePath(Kind, Payload), BbsIndex, Channels), Name);

  Host::Chipset().Mmio.OnRead = [](uint64_t Address) { return Address >= 0xC8010 ? 'x' : 0; };
  gDevices[5].Description = {.Offset = 0x10, .Segment = 0xC800};
  EXPECT_EQ(BuildLegacyDeviceName({{}, gDevices}, 5), std::u16string(50, u'x'));
}

}  // namespace
