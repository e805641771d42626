#include "gui/pages/board/pci_config.h"

#include "platform/hardware/hardware.h"

namespace {

// The window takes only aligned double words.
uint32_t ReadAligned(PciLocation At, uint32_t Offset) {
  return Hardware::ReadMmio32(PciConfig::AddressOf(At, Offset & ~3u)) >> (8 * (Offset & 3));
}

}  // namespace

uint8_t ReadConfig8(PciLocation At, uint32_t Offset) { return static_cast<uint8_t>(ReadAligned(At, Offset)); }
uint16_t ReadConfig16(PciLocation At, uint32_t Offset) { return static_cast<uint16_t>(ReadAligned(At, Offset)); }
uint32_t ReadConfig32(PciLocation At, uint32_t Offset) { return ReadAligned(At, Offset); }
void WriteConfig32(PciLocation At, uint32_t Offset, uint32_t Value) {
  Hardware::WriteMmio32(PciConfig::AddressOf(At, Offset), Value);
}
