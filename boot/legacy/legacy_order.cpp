#include "boot/legacy/legacy_order.h"

#include <algorithm>

#include "platform/uefi/formats/bytes.h"

bool LEGACY_DEV_ORDER_GROUP::Lists(uint16_t Entry) const { return std::ranges::count(Entries, Entry) != 0; }

void LEGACY_DEV_ORDER_GROUP::AppendTo(Bytes& Order) const {
  const auto Length = static_cast<uint16_t>(Size() - sizeof DeviceType);
  Order = ByteWriter{}.Append(Order).U32(DeviceType).U16(Length).Append(ElementBytes(Entries)).Take();
}

std::optional<LEGACY_DEV_ORDER_GROUP> ParseLegacyGroup(ByteSpan Order, size_t Offset) {
  ByteReader In{Order};
  In.Seek(Offset);
  const uint32_t DeviceType = In.U32();
  const uint16_t Length = In.U16();  // It counts itself.
  if (Length < sizeof Length || Length % sizeof(uint16_t) != 0) return std::nullopt;
  const ByteSpan Entries = In.Bytes(Length - sizeof Length);
  if (!In.Ok()) return std::nullopt;
  return LEGACY_DEV_ORDER_GROUP{DeviceType, ReadArray<uint16_t>(Entries)};
}

LegacyOrder ParseLegacyOrder(ByteSpan Order, size_t BbsCount) {
  const auto IsGone = [BbsCount](uint16_t Entry) { return LEGACY_DEV_ORDER_GROUP::BbsIndex(Entry) >= BbsCount; };
  LegacyOrder Parsed;
  for (size_t Offset = 0; Offset < Order.size();) {
    auto Group = ParseLegacyGroup(Order, Offset);
    Parsed.Damaged = !Group;
    if (Parsed.Damaged) break;
    Offset += Group->Size();
    std::erase_if(Group->Entries, IsGone);
    Parsed.Groups.push_back(std::move(*Group));
  }
  return Parsed;
}
