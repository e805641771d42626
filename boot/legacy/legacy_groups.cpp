#include "boot/legacy/legacy_groups.h"

#include <algorithm>

#include "boot/legacy/legacy_bios.h"
#include "boot/legacy/legacy_names.h"
#include "boot/options/option_order.h"
#include "boot/variables.h"
#include "engine/boot_manager.h"
#include "engine/events.h"
#include "engine/variables/cache.h"
#include "engine/variables/orders.h"
#include "platform/uefi/event.h"
#include "platform/uefi/formats/device_path.h"

namespace {

using Group = LEGACY_DEV_ORDER_GROUP;

/// The paths of the disabled devices, one after the other. Unlike a BBS index, a path lasts from boot to boot.
constexpr NvramVariable DisabledDevicesVariable{u"DisabledDevs", BootManagerGuid, VariableAccess::Stored};
constexpr NvramVariable GroupCountVariable{u"LegacyDev", LegacyDevOrderGuid, VariableAccess::Volatile};
constexpr NvramVariable EditedDeviceCountVariable{u"LegacyGroup", LegacyDevOrderGuid, VariableAccess::Volatile};

/// A new order. The options learn their new places only once it is complete.
class OrderBuilder {
 public:
  void Add(BOOT_OPTION& Option, const Group& ItsGroup) {
    mPlaces.emplace_back(&Option, mImage.size());
    ItsGroup.AppendTo(mImage);
  }

  uint16_t GroupCount() const { return static_cast<uint16_t>(mPlaces.size()); }

  Bytes Commit() const {
    for (const auto& [Option, Offset] : mPlaces) Option->LegacyOrderOffset = Offset;
    return mImage;
  }

 private:
  Bytes mImage;
  std::vector<std::pair<BOOT_OPTION*, size_t>> mPlaces;
};

/// Takes out the first group that has devices and suits, so that none is used twice.
std::optional<Group> TakeGroup(LegacyOrder& Order, uint32_t DeviceType, auto Suits) {
  const auto Found = std::ranges::find_if(Order.Groups, [&](const Group& Candidate) {
    return Candidate.DeviceType == DeviceType && !Candidate.Entries.empty() && Suits(Candidate);
  });
  if (Found == Order.Groups.end()) return std::nullopt;
  const Group Taken = *Found;
  Order.Groups.erase(Found);
  return Taken;
}

ByteSpan PathOfDevice(const BbsInfo& Info, uint16_t Entry) {
  const size_t Index = Group::BbsIndex(Entry);
  return Index < Info.Devices.size() ? DevicePathOf(Info.Devices[Index].DeviceHandle) : ByteSpan{};
}

std::vector<BOOT_OPTION*> LegacyOptionsInBootOrder() {
  std::vector<BOOT_OPTION*> Options;
  for (const uint16_t Number : ReadBootOrder()) {
    if (BOOT_OPTION* Option = FindBootOption(Number); Option && Option->IsLegacyGroup()) Options.push_back(Option);
  }
  return Options;
}

/// An option may name its group's first device in a second path, to tell two groups of one type apart.
bool IsGroupOfOption(const BOOT_OPTION& Option, ByteSpan FirstDevice) {
  const ByteSpan Named = ByteSpan{Option.DevicePath}.subspan(FirstDevicePath(Option.DevicePath).size());
  return Named.empty() || FirstDevice.empty() || std::ranges::equal(FirstDevicePath(Named), FirstDevice);
}

bool IsDeviceDisabled(ByteSpan Device) {
  if (Device.empty()) return true;
  const Bytes Disabled = DisabledDevicesVariable.Read().value_or(Bytes{});
  for (ByteSpan Rest = Disabled; IsWellFormedDevicePath(Rest); Rest = Rest.subspan(FirstDevicePath(Rest).size())) {
    if (std::ranges::equal(FirstDevicePath(Rest), Device)) return true;
  }
  return false;
}

void SettleDisabledDevices(Group& Devices, const BbsInfo& Info) {
  for (uint16_t& Entry : Devices.Entries) {
    if (!Group::IsDisabled(Entry)) continue;
    if (Devices.DeviceType == BBS_EMBED_NETWORK || !IsDeviceDisabled(PathOfDevice(Info, Entry)))
      Entry = Group::BbsIndex(Entry);
  }
  MoveToBack(Devices.Entries, Group::IsDisabled);
}

std::vector<LEGACY_DEVICE> NameDevices(const Group& Devices, const BbsInfo& Info) {
  std::vector<LEGACY_DEVICE> Named;
  for (const uint16_t Entry : Devices.Entries)
    Named.push_back({Group::BbsIndex(Entry), BuildLegacyDeviceName(Info, Group::BbsIndex(Entry))});
  return Named;
}

EFI_STATUS StoreLegacyDevOrder(ByteSpan Order) {
  NvramVariable Variable = LegacyDevOrderVariable;
  if (uint32_t Attributes = 0; Variable.Read(&Attributes)) Variable.Attributes = Attributes;
  return Variable.Write(Order);
}

void PublishGroupCount(uint16_t Count) {
  GroupCountVariable.WriteValue(Count);
  EditedDeviceCountVariable.WriteValue(uint16_t{0});
}

void AnnounceIfChanged(const Bytes& Order) {
  if (LegacyDevOrderVariable.Read().value_or(Bytes{}) != Order) SignalNamedEvent(BootOrderChangedEvent);
}

/// The cache holds a placeholder where the variable marks a disabled device, so the two are compared in that form.
void AnnounceIfCachedFormChanged(const Bytes& Cached) {
  Bytes Stored = LegacyDevOrderVariable.Read().value_or(Bytes{});
  MaskDisabledLegacyDevices(Stored);
  if (Stored != Cached) SignalNamedEvent(BootOrderChangedEvent);
}

/// Turns a cached group's placeholders back into the devices that they stand for, and lists those devices' paths.
void RestoreDisabledEntries(Group& Devices, const BOOT_OPTION& Option, const BbsInfo& Info, ByteWriter& Paths) {
  for (const LEGACY_DEVICE& Device : Option.LegacyDevices) {
    if (Devices.Lists(Device.BbsIndex)) continue;
    const uint16_t Marked = Group::DisabledMark | Device.BbsIndex;
    const auto Place = std::ranges::find(Devices.Entries, gUnusedBootOptionNumber);
    if (!Devices.Lists(Marked) && Place != Devices.Entries.end()) *Place = Marked;
    Paths.Append(PathOfDevice(Info, Device.BbsIndex));
  }
}

bool IsUsbDevicePath(ByteSpan Path) {
  return std::ranges::any_of(DevicePathNodes(Path), [](const DevicePathNode& Node) {
    return Node.Kind == PathKind::Usb || Node.Kind == PathKind::UsbClass || Node.Kind == PathKind::UsbWwid;
  });
}

}  // namespace

uint32_t GetLegacyDeviceType(const BOOT_OPTION& Option) {
  return ReadAt<uint16_t>(DevicePathNodes(Option.DevicePath).front().Payload()).value_or(0);
}

std::optional<LEGACY_DEV_ORDER_GROUP> GetCachedLegacyGroup(const BOOT_OPTION& Option) {
  return ParseLegacyGroup(GetVariableValue(VarIndex::LegacyDevOrder), Option.LegacyOrderOffset);
}

void RebuildLegacyDevOrder() {
  const auto Info = GetBbsInfo();
  if (!Info) return;
  const auto Stored = LegacyDevOrderVariable.Read();
  if (!Stored || ReadBootOrder().empty()) return PublishGroupCount(0);

  LegacyOrder Old = ParseLegacyOrder(*Stored, Info->Devices.size());
  OptionOrder Kept;
  OrderBuilder Builder;
  std::vector<std::pair<BOOT_OPTION*, Group>> Pairs;
  for (const uint16_t Number : ReadBootOrder()) {
    BOOT_OPTION* Option = FindBootOption(Number);
    if (!Option) continue;
    if (Option->IsLegacyGroup()) {
      auto Devices = TakeGroup(Old, GetLegacyDeviceType(*Option), [&](const Group& Candidate) {
        return IsGroupOfOption(*Option, PathOfDevice(*Info, Candidate.Entries.front()));
      });
      if (!Devices && Old.Damaged) return;  // Its group may lie behind the damage.
      if (!Devices) continue;
      SettleDisabledDevices(*Devices, *Info);
      Builder.Add(*Option, *Devices);
      Pairs.emplace_back(Option, *Devices);
    }
    Kept.push_back(Number);
  }

  for (const auto& [Option, Devices] : Pairs) Option->LegacyDevices = NameDevices(Devices, *Info);
  StoreLegacyDevOrder(Builder.Commit());
  WriteBootOrder(Kept);
  PublishGroupCount(Builder.GroupCount());
}

EFI_STATUS SaveLegacyDevOrder(ByteSpan CachedOrder) {
  const auto Info = GetBbsInfo();
  if (!Info || ReadBootOrder().empty()) return EFI_SUCCESS;

  OrderBuilder Cached;
  Bytes ToStore;
  ByteWriter DisabledPaths;
  for (BOOT_OPTION* Option : LegacyOptionsInBootOrder()) {
    auto Devices = ParseLegacyGroup(CachedOrder, Option->LegacyOrderOffset);
    // Such an order was never offered for editing, so nothing is lost by leaving it alone.
    if (!Devices || Option->LegacyDevices.empty()) return EFI_SUCCESS;
    Cached.Add(*Option, *Devices);
    RestoreDisabledEntries(*Devices, *Option, *Info, DisabledPaths);
    Devices->AppendTo(ToStore);
  }
  if (ToStore.empty()) return EFI_SUCCESS;

  AnnounceIfChanged(ToStore);
  if (const EFI_STATUS Status = StoreLegacyDevOrder(ToStore); EFI_ERROR(Status)) return Status;
  const Bytes Rearranged = Cached.Commit();
  if (VarIndex::LegacyDevOrder < gVariableCache.size()) gVariableCache[VarIndex::LegacyDevOrder] = Rearranged;
  const EFI_STATUS Status = DisabledDevicesVariable.Write(DisabledPaths.Take());
  return Status == EFI_NOT_FOUND ? EFI_SUCCESS : Status;  // None was disabled before either.
}

void RebuildCachedLegacyDevOrder(Bytes& Cached, ByteSpan Defaults) {
  const auto Info = GetBbsInfo();
  if (!Info) return;

  LegacyOrder Default = ParseLegacyOrder(Defaults, Info->Devices.size());
  OrderBuilder Builder;
  for (BOOT_OPTION* Option : LegacyOptionsInBootOrder()) {
    if (Option->LegacyDevices.empty()) continue;
    auto Devices = TakeGroup(Default, GetLegacyDeviceType(*Option), [Option](const Group& Candidate) {
      return Candidate.Lists(Option->LegacyDevices.front().BbsIndex);
    });
    if (!Devices && Default.Damaged) return;
    // An option without a default group keeps the one that it has.
    if (!Devices) Devices = ParseLegacyGroup(Cached, Option->LegacyOrderOffset);
    if (!Devices) return;
    std::ranges::replace_if(Devices->Entries, Group::IsDisabled, gUnusedBootOptionNumber);
    Builder.Add(*Option, *Devices);
  }
  Cached = Builder.Commit();
  AnnounceIfCachedFormChanged(Cached);
}

Bytes MatchDefaultLegacyDevOrder(ByteSpan Defaults) {
  const auto Info = GetBbsInfo();
  const auto Stored = LegacyDevOrderVariable.Read();
  if (!Info || !Stored || Stored->size() != Defaults.size()) return {};

  const auto IsOnUsb = [&](const Group& Devices) {
    return IsUsbDevicePath(PathOfDevice(*Info, Devices.Entries.front()));
  };
  LegacyOrder Default = ParseLegacyOrder(Defaults, Info->Devices.size());
  Bytes Matched;
  for (const Group& Wanted : ParseLegacyOrder(*Stored, Info->Devices.size()).Groups) {
    if (Wanted.Entries.empty()) continue;
    const auto Devices = TakeGroup(Default, Wanted.DeviceType, [&](const Group& Candidate) {
      return Wanted.DeviceType != BBS_HARDDISK || IsOnUsb(Candidate) == IsOnUsb(Wanted);
    });
    if (!Devices && Default.Damaged) return {};
    if (Devices) Devices->AppendTo(Matched);
  }
  return Matched.size() == Stored->size() ? Matched : *Stored;
}
