// The user's edits of one legacy group's device order. Each priority question stands for one place of the group.
#include <algorithm>

#include "boot/legacy/legacy_groups.h"
#include "engine/boot_manager.h"
#include "engine/variables/cache.h"

BOOT_OPTION* gCurrentLegacyGroup = nullptr;

namespace {

struct EditedPlace {
  LEGACY_DEV_ORDER_GROUP Group;
  size_t Position;
};

std::optional<EditedPlace> FindPlace(size_t QuestionOffset) {
  const auto Group = gCurrentLegacyGroup ? GetCachedLegacyGroup(*gCurrentLegacyGroup) : std::nullopt;
  if (!Group) return std::nullopt;
  const size_t FirstEntry = gCurrentLegacyGroup->LegacyOrderOffset + LEGACY_DEV_ORDER_GROUP::HeadSize;
  const size_t Position = (QuestionOffset - FirstEntry) / sizeof(uint16_t);
  if (QuestionOffset < FirstEntry || Position >= Group->Entries.size()) return std::nullopt;
  return EditedPlace{*Group, Position};
}

/// The enabled devices always stay together, ahead of the placeholders.
void PutDevice(std::vector<uint16_t>& Entries, size_t Position, uint16_t Device) {
  const uint16_t Disabled = gUnusedBootOptionNumber;
  const auto Place = Entries.begin() + Position;
  const auto OldPlace = std::ranges::find(Entries, Device);
  if (*Place == Device) return;

  if (Device == Disabled) {
    Entries.erase(Place);
    Entries.push_back(Disabled);
  } else if (*Place != Disabled) {
    if (OldPlace != Entries.end()) *OldPlace = *Place;
    *Place = Device;
  } else if (OldPlace != Entries.end()) {
    std::rotate(OldPlace, OldPlace + 1, std::find(OldPlace, Entries.end(), Disabled));
  } else {
    *std::ranges::find(Entries, Disabled) = Device;
  }
}

}  // namespace

void SelectLegacyGroup(size_t Position) {
  for (BOOT_OPTION& Option : gBootOptions) {
    if (!Option.IsLegacyGroup() || Option.IsHidden() || Position-- != 0) continue;
    gCurrentLegacyGroup = &Option;
    return;
  }
}

std::optional<Bytes> ApplyLegacyPriorityChange(size_t Offset, uint16_t Device) {
  auto Place = FindPlace(Offset);
  if (!Place) return std::nullopt;
  PutDevice(Place->Group.Entries, Place->Position, Device);

  Bytes Edited;
  Place->Group.AppendTo(Edited);
  Bytes Order = GetVariableValue(VarIndex::LegacyDevOrder);
  std::ranges::copy(Edited, Order.begin() + gCurrentLegacyGroup->LegacyOrderOffset);
  return Order;
}

std::optional<uint16_t> GetAdjacentLegacyDevice(size_t QuestionOffset, bool Up) {
  const auto Place = FindPlace(QuestionOffset);
  if (!Place) return std::nullopt;
  const std::vector<uint16_t>& Entries = Place->Group.Entries;
  const uint16_t Own = Entries[Place->Position];
  const size_t Neighbour = Up ? Place->Position - 1 : Place->Position + 1;
  const bool CanMove =
      Own != gUnusedBootOptionNumber && Neighbour < Entries.size() && Entries[Neighbour] != gUnusedBootOptionNumber;
  return CanMove ? Entries[Neighbour] : Own;
}
