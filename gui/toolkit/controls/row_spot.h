// The small button at the right end of a row, such as a tree node's action or a removable item's cross. It lights up
// in a smaller area than the one in which it takes a click.
#pragma once

#include "gui/toolkit/views/events.h"

namespace RowSpot {

inline constexpr int32_t EdgeGap = 5;
inline constexpr int32_t ImageSize = 10;
inline constexpr int32_t ClickWidth = 23;

constexpr int32_t ImageX(int32_t RowWidth, int32_t ImageWidth) { return RowWidth - ImageWidth - EdgeGap; }

constexpr bool IsClicked(const PointerEvent& Event, int32_t RowWidth, int32_t RowHeight) {
  return Event.X > RowWidth - ClickWidth && Event.X <= RowWidth && Event.Y > 0 && Event.Y <= RowHeight;
}

constexpr bool IsHovered(const PointerEvent& Event, int32_t RowWidth, int32_t RowHeight) {
  const int32_t X = Event.X - ImageX(RowWidth, ImageSize);
  const int32_t Y = Event.Y - RowHeight / 2;
  return X > 0 && X <= ImageSize && Y > -ImageSize / 2 && Y <= ImageSize;
}

}  // namespace RowSpot
