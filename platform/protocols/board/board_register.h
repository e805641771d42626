// The board's own register file: a few bytes that the board's controller keeps, such as the board type and the
// temperature offset of the processor fan.
#pragma once

#include "platform/uefi/base.h"

namespace BoardRegister {
// Low four bits: the board type, which says how the memory controller is reached. Bit 7: a board strap.
constexpr uint16_t BoardType = 0x83B0;
constexpr uint8_t BoardTypeMask = 0x0F;
constexpr uint8_t BoardStrapBit = 0x80;
// Degrees subtracted from the middle points of the processor fan's curves.
constexpr uint16_t CpuFanTemperatureOffset = 0x8290;
}  // namespace BoardRegister

enum class BoardType : uint8_t {
  Unknown = 0,
  DirectMemoryController = 1,  // The memory controller's registers in PCI configuration space.
  ManagementChannelsBA = 2,    // Channel registers in the system-management space, channel B first.
  ManagementChannelsAB = 3,    // The same, channel A first.
};

// What the register file reports of itself.
struct BOARD_REGISTER_STATUS {
  uint32_t RegisterCount;
  uint32_t Ready;  // 1 once the controller answers.
};
static_assert(sizeof(BOARD_REGISTER_STATUS) == 8);

struct BOARD_REGISTER_PROTOCOL {
  static constexpr EFI_GUID Guid = "9851740C-22E0-440D-9090-EF2D71C251C9"_guid;
  static constexpr uint64_t CurrentRevision = 1;
  using Self = BOARD_REGISTER_PROTOCOL;

  uint64_t Revision;
  EFI_STATUS(EFIAPI* ReadRegister)(Self* This, uint16_t Register, uint8_t* Value);
  EFI_STATUS(EFIAPI* WriteRegister)(Self* This, uint16_t Register, uint8_t Value);
  // Count bytes from First on.
  EFI_STATUS(EFIAPI* ReadRegisters)(Self* This, uint16_t First, uint16_t Count, uint8_t* Values);
  // Fails while the controller does not answer; a caller reads no register then.
  EFI_STATUS(EFIAPI* GetStatus)(Self* This, BOARD_REGISTER_STATUS* Status);
};
static_assert(offsetof(BOARD_REGISTER_PROTOCOL, ReadRegister) == 0x08 &&
              offsetof(BOARD_REGISTER_PROTOCOL, GetStatus) == 0x20);
