// The format of "LegacyDevOrder": for each legacy boot option, the devices of its kind in the user's order.
#pragma once

#include <optional>
#include <vector>

#include "platform/uefi/base.h"

struct LEGACY_DEV_ORDER_GROUP {
  /// The type, and the length of the rest.
  static constexpr size_t HeadSize = 6;
  static constexpr uint16_t DisabledMark = 0xFF00;

  uint32_t DeviceType = 0;
  /// Indexes into the BBS table. A disabled device has the mark on its index or, in the cache, is a placeholder.
  std::vector<uint16_t> Entries;

  static bool IsDisabled(uint16_t Entry) { return (Entry & DisabledMark) != 0; }
  static uint16_t BbsIndex(uint16_t Entry) { return Entry & ~DisabledMark; }

  size_t Size() const { return HeadSize + Entries.size() * sizeof(uint16_t); }
  bool Lists(uint16_t Entry) const;
  void AppendTo(Bytes& Order) const;
};

/// Nothing when the group is damaged.
std::optional<LEGACY_DEV_ORDER_GROUP> ParseLegacyGroup(ByteSpan Order, size_t Offset);

struct LegacyOrder {
  std::vector<LEGACY_DEV_ORDER_GROUP> Groups;  ///< Those before any damage.
  bool Damaged = false;
};

/// For the stored form. A device beyond the BBS table has gone since the order was stored: its entry is left out.
LegacyOrder ParseLegacyOrder(ByteSpan Order, size_t BbsCount);
