// The chipset's configuration space as the memory-mapped window reaches it, for registers that no PCI driver covers.
#pragma once

#include <cstdint>

struct PciLocation {
  uint8_t Bus = 0, Device = 0, Function = 0;
  bool operator==(const PciLocation&) const = default;
};

namespace PciConfig {
constexpr uint64_t WindowBase = 0xF8000000;
constexpr uint32_t IdOffset = 0x00;
constexpr uint32_t ClassCodeOffset = 0x0A;  // Sub-class, then class.
constexpr uint32_t SecondaryBusOffset = 0x19;

constexpr uint64_t AddressOf(PciLocation At, uint32_t Offset) {
  return WindowBase + (uint64_t{At.Bus} << 20 | uint64_t{At.Device} << 15 | uint64_t{At.Function} << 12 | Offset);
}
}  // namespace PciConfig

uint8_t ReadConfig8(PciLocation At, uint32_t Offset);
uint16_t ReadConfig16(PciLocation At, uint32_t Offset);
uint32_t ReadConfig32(PciLocation At, uint32_t Offset);
void WriteConfig32(PciLocation At, uint32_t Offset, uint32_t Value);
