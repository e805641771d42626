#include "boot/legacy/legacy_bios.h"

#include "boot/legacy/legacy_order.h"
#include "boot/options/option_order.h"
#include "boot/variables.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/protocol.h"

namespace {

EFI_LEGACY_BIOS_PROTOCOL* LocateLegacyBios() {
  static EFI_LEGACY_BIOS_PROTOCOL* gLegacyBios = nullptr;
  if (!gLegacyBios) gLegacyBios = LocateProtocol<EFI_LEGACY_BIOS_PROTOCOL>();
  return gLegacyBios;
}

/// Hands out the boot priorities afresh, from 0 upwards.
class PriorityRanking {
 public:
  explicit PriorityRanking(std::span<BBS_TABLE> Devices) : mDevices{Devices} {
    for (BBS_TABLE& Device : mDevices) {
      if (Device.BootPriority < BBS_DO_NOT_BOOT_FROM) Device.BootPriority = BBS_UNPRIORITIZED_ENTRY;
    }
  }

  void Rank(uint16_t BbsIndex) { mDevices[BbsIndex].BootPriority = mNext++; }

  /// Ranks the enabled devices of these options' groups, as far as MayRank allows for their present priority.
  void RankGroups(std::span<const uint16_t> Options, bool (*MayRank)(uint16_t Priority)) {
    const Bytes Order = LegacyDevOrderVariable.Read().value_or(Bytes{});
    for (const uint16_t Number : Options) {
      const BOOT_OPTION* Option = FindBootOption(Number);
      if (!Option || !Option->IsLegacyGroup()) continue;
      const auto Group = ParseLegacyGroup(Order, Option->LegacyOrderOffset);
      if (!Group) return;
      PrioritizeGroup(*Option, *Group, MayRank);
    }
  }

  /// After a chosen device: the devices that are still unranked, in the stored boot order.
  void RenumberBbsPriorities() {
    RankGroups(ReadBootOrder(), [](uint16_t Priority) { return Priority == BBS_UNPRIORITIZED_ENTRY; });
  }

 private:
  void PrioritizeGroup(const BOOT_OPTION& Option, const LEGACY_DEV_ORDER_GROUP& Group, bool (*MayRank)(uint16_t)) {
    for (const LEGACY_DEVICE& Device : Option.LegacyDevices) {
      if (Device.BbsIndex < mDevices.size() && !Group.Lists(Device.BbsIndex))
        mDevices[Device.BbsIndex].BootPriority = BBS_DO_NOT_BOOT_FROM;
    }
    for (const uint16_t Entry : Group.Entries) {
      if (!Group.IsDisabled(Entry) && Entry < mDevices.size() && MayRank(mDevices[Entry].BootPriority)) Rank(Entry);
    }
  }

  std::span<BBS_TABLE> mDevices;
  uint16_t mNext = 0;
};

}  // namespace

std::optional<BbsInfo> GetBbsInfo() {
  auto* Bios = LocateLegacyBios();
  uint16_t ChannelCount = 0, DeviceCount = 0;
  HDD_INFO* Channels = nullptr;
  BBS_TABLE* Devices = nullptr;
  if (!Bios || EFI_ERROR(Bios->GetBbsInfo(Bios, &ChannelCount, &Channels, &DeviceCount, &Devices))) return std::nullopt;
  return BbsInfo{{Channels, ChannelCount}, {Devices, DeviceCount}};
}

EFI_STATUS LegacyBoot(ByteSpan Path) {
  auto* Bios = LocateLegacyBios();
  return Bios ? Bios->LegacyBoot(Bios, Path.empty() ? nullptr : AsDevicePath(Path), 0, nullptr) : EFI_NOT_FOUND;
}

void SetBbsPriorities(std::span<const uint16_t> Options) {
  const auto Info = GetBbsInfo();
  if (!Info) return;
  PriorityRanking{Info->Devices}.RankGroups(
      Options, [](uint16_t Priority) { return Priority != 0 && Priority != BBS_DO_NOT_BOOT_FROM; });
}

EFI_STATUS MoveLegacyDeviceFirst(const BOOT_OPTION& Option, size_t Position) {
  const auto Info = GetBbsInfo();
  if (!Info) return EFI_NOT_FOUND;
  if (Position >= Option.LegacyDevices.size() || Option.LegacyDevices[Position].BbsIndex >= Info->Devices.size())
    return EFI_INVALID_PARAMETER;

  PriorityRanking Ranking{Info->Devices};
  Ranking.Rank(Option.LegacyDevices[Position].BbsIndex);
  Ranking.RenumberBbsPriorities();
  return EFI_SUCCESS;
}

void RetryLegacyGroupDevices() {
  const auto Current = BootCurrentVariable.ReadValue<uint16_t>();
  const BOOT_OPTION* Option = Current && GetBbsInfo() ? FindBootOption(*Current) : nullptr;
  if (!Option || !Option->IsLegacyGroup()) return;
  for (size_t Device = 1; Device < Option->LegacyDevices.size(); ++Device) LegacyBoot(Option->DevicePath);
}
