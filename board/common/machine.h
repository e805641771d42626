// What QEMU really has.
#pragma once

#include <string>

#include "platform/hardware/hardware.h"
#include "platform/uefi/formats/bytes.h"

namespace Board {

inline std::string ProcessorName() {
  constexpr uint32_t FirstBrandLeaf = 0x80000002;
  const std::array Letters{Hardware::Cpuid(FirstBrandLeaf), Hardware::Cpuid(FirstBrandLeaf + 1),
                           Hardware::Cpuid(FirstBrandLeaf + 2)};
  return ByteReader{AsBytes(Letters)}.AsciiField(sizeof(Letters));
}

inline uint64_t MemoryMegabytes() {
  constexpr uint16_t ConfigSelectorPort = 0x510, ConfigDataPort = 0x511, RamSizeItem = 3;
  Hardware::WritePort16(ConfigSelectorPort, RamSizeItem);
  uint64_t Size = 0;
  for (int Shift = 0; Shift < 64; Shift += 8) Size |= uint64_t{Hardware::ReadPort8(ConfigDataPort)} << Shift;
  return Size >> 20;
}

}  // namespace Board
