// What stands behind platform/hardware on the host.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include "platform/hardware/hardware.h"
#include "platform/uefi/base.h"

namespace Host {

// Ports, memory-mapped registers or MSRs. A register reads as what was last written, else as 0.
struct RegisterSpace {
  using Access = std::pair<uint64_t, uint64_t>;  // Address and value.

  std::map<uint64_t, uint64_t> Values;
  std::vector<Access> Writes;
  // A model of a device. OnRead's value, when it gives one, replaces the register's.
  std::function<std::optional<uint64_t>(uint64_t Address)> OnRead;
  std::function<void(uint64_t Address, uint64_t Value)> OnWrite;

  uint64_t Read(uint64_t Address);
  void Write(uint64_t Address, uint64_t Value);
};

// Writing the reset bit of port 0xCF9 resets the CPU.
struct ChipsetModel {
  RegisterSpace Ports;
  RegisterSpace Mmio;
  RegisterSpace Msrs;
  std::map<uint32_t, Hardware::CpuidResult> CpuidLeaves;
  bool HasRandom = true;
  bool CounterRuns = true;  // The time-stamp counter counts nanoseconds of virtual time.
};
ChipsetModel& Chipset();

}  // namespace Host
