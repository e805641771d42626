// The only way to the hardware that does not go through the system table. The firmware image links the CPU's
// instructions behind it; the host tests link a model.
#pragma once

#include <cstdint>

namespace Hardware {

uint8_t ReadPort8(uint16_t Port);
uint16_t ReadPort16(uint16_t Port);
uint32_t ReadPort32(uint16_t Port);
void WritePort8(uint16_t Port, uint8_t Value);
void WritePort16(uint16_t Port, uint16_t Value);
void WritePort32(uint16_t Port, uint32_t Value);

uint8_t ReadMmio8(uint64_t Address);
uint32_t ReadMmio32(uint64_t Address);
void WriteMmio8(uint64_t Address, uint8_t Value);
void WriteMmio32(uint64_t Address, uint32_t Value);

uint64_t ReadMsr(uint32_t Index);
void WriteMsr(uint32_t Index, uint64_t Value);

struct CpuidResult {
  uint32_t Eax, Ebx, Ecx, Edx;
};
CpuidResult Cpuid(uint32_t Leaf, uint32_t SubLeaf = 0);

// The CPU's random-number instruction; false when it has none or gave no number.
bool ReadRandom(uint64_t& Value);

uint64_t ReadTimeStampCounter();
void Stall(uint64_t Microseconds);

// Belongs in the body of every loop that only polls. On the host it is what lets virtual time pass.
void Pause();

// Stops the machine for good.
[[noreturn]] void Halt();

}  // namespace Hardware
