// The five ways in which a control can look, and tables with an entry for each.
#pragma once

#include <cstddef>
#include <cstdint>

enum class Look : uint8_t { Normal, Focus, Disabled, Hover, HoverFocus };

inline constexpr Look AllLooks[] = {Look::Normal, Look::Focus, Look::Disabled, Look::Hover, Look::HoverFocus};

template <typename T>
struct PerLook {
  T Normal{};
  T Focus{};
  T Disabled{};
  T Hover{};
  T HoverFocus{};

  constexpr T& operator[](Look Which) { return this->*Member(Which); }
  constexpr const T& operator[](Look Which) const { return this->*Member(Which); }

 private:
  static constexpr T PerLook::*Member(Look Which) {
    constexpr T PerLook::*Members[] = {&PerLook::Normal, &PerLook::Focus, &PerLook::Disabled, &PerLook::Hover,
                                       &PerLook::HoverFocus};
    return Members[static_cast<size_t>(Which)];
  }
};
