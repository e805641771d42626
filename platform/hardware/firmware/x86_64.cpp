#include <cpuid.h>

#include "platform/hardware/hardware.h"
#include "platform/uefi/services.h"

namespace Hardware {
namespace {

template <typename T>
T In(uint16_t Port) {
  T Value;
  asm volatile("in %1, %0" : "=a"(Value) : "Nd"(Port));
  return Value;
}

template <typename T>
void Out(uint16_t Port, T Value) {
  asm volatile("out %0, %1" : : "a"(Value), "Nd"(Port));
}

template <typename T>
volatile T& Register(uint64_t Address) {
  return *reinterpret_cast<volatile T*>(Address);
}

}  // namespace

uint8_t ReadPort8(uint16_t Port) { return In<uint8_t>(Port); }
uint16_t ReadPort16(uint16_t Port) { return In<uint16_t>(Port); }
uint32_t ReadPort32(uint16_t Port) { return In<uint32_t>(Port); }
void WritePort8(uint16_t Port, uint8_t Value) { Out(Port, Value); }
void WritePort16(uint16_t Port, uint16_t Value) { Out(Port, Value); }
void WritePort32(uint16_t Port, uint32_t Value) { Out(Port, Value); }

uint8_t ReadMmio8(uint64_t Address) { return Register<uint8_t>(Address); }
uint32_t ReadMmio32(uint64_t Address) { return Register<uint32_t>(Address); }
void WriteMmio8(uint64_t Address, uint8_t Value) { Register<uint8_t>(Address) = Value; }
void WriteMmio32(uint64_t Address, uint32_t Value) { Register<uint32_t>(Address) = Value; }

uint64_t ReadMsr(uint32_t Index) {
  uint32_t Low, High;
  asm volatile("rdmsr" : "=a"(Low), "=d"(High) : "c"(Index));
  return uint64_t{High} << 32 | Low;
}

void WriteMsr(uint32_t Index, uint64_t Value) {
  asm volatile("wrmsr"
               :
               : "c"(Index), "a"(static_cast<uint32_t>(Value)), "d"(static_cast<uint32_t>(Value >> 32))
               : "memory");
}

CpuidResult Cpuid(uint32_t Leaf, uint32_t SubLeaf) {
  CpuidResult Result;
  __cpuid_count(Leaf, SubLeaf, Result.Eax, Result.Ebx, Result.Ecx, Result.Edx);
  return Result;
}

bool ReadRandom(uint64_t& Value) {
  constexpr uint32_t FeatureLeaf = 1;
  if ((Cpuid(FeatureLeaf).Ecx & bit_RDRND) == 0) return false;
  bool Delivered;
  asm volatile("rdrand %0" : "=r"(Value), "=@ccc"(Delivered));
  return Delivered;
}

uint64_t ReadTimeStampCounter() { return __builtin_ia32_rdtsc(); }

void Stall(uint64_t Microseconds) { gBS->Stall(Microseconds); }

void Pause() { asm volatile("pause" : : : "memory"); }

void Halt() {
  for (;;) asm volatile("cli; hlt");
}

}  // namespace Hardware
