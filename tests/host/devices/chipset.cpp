/*
 * Backs the hardware access functions with maps of registers, so that code for ports, MMIO and
 * MSRs runs in a test. Accesses go through RegisterSpace, where a test can preset values, look
 * through the writes or model a device with hooks. Time and resets are passed on to the virtual
 * clock and CPU.
 */
#include "tests/host/devices/chipset.h"

#include <random>

#include "tests/host/core/cpu.h"
#include "tests/host/core/services.h"

namespace Host {

uint64_t RegisterSpace::Read(uint64_t Address) {
  const auto Modelled = OnRead ? OnRead(Address) : std::nullopt;
  // Looking up an address that was never written adds it to Values as 0.
  return Modelled ? *Modelled : Values[Address];
}

void RegisterSpace::Write(uint64_t Address, uint64_t Value) {
  // The value is stored and logged before OnWrite runs, so the hook can already read it or replace
  // it.
  Values[Address] = Value;
  Writes.emplace_back(Address, Value);
  if (OnWrite) OnWrite(Address, Value);
}

ChipsetModel& Chipset() { return Instance<ChipsetModel>(); }

}  // namespace Host

namespace Hardware {

using Host::Chipset;
using namespace std::chrono_literals;

constexpr uint32_t FsBaseMsr = 0xC0000100;  // Set around every library call; recording it would only bury the rest.

// Narrow reads cut the stored value down: 0x1234 reads as 0x34 here. Neighbouring ports share
// nothing, as each address has its own entry.
uint8_t ReadPort8(uint16_t Port) { return static_cast<uint8_t>(Chipset().Ports.Read(Port)); }
uint16_t ReadPort16(uint16_t Port) { return static_cast<uint16_t>(Chipset().Ports.Read(Port)); }
uint32_t ReadPort32(uint16_t Port) { return static_cast<uint32_t>(Chipset().Ports.Read(Port)); }

void WritePort8(uint16_t Port, uint8_t Value) {
  constexpr uint16_t ResetControlPort = 0xCF9;
  constexpr uint8_t ResetCpu = 0x04, FullReset = 0x08;
  Chipset().Ports.Write(Port, Value);
  // 0x06 gives a warm reset and 0x0E a cold one. The write is recorded first, so it can be seen
  // after the reset.
  if (Port == ResetControlPort && (Value & ResetCpu))
    Host::Cpu().Reset(Value & FullReset ? EfiResetCold : EfiResetWarm);
}
void WritePort16(uint16_t Port, uint16_t Value) { Chipset().Ports.Write(Port, Value); }
void WritePort32(uint16_t Port, uint32_t Value) { Chipset().Ports.Write(Port, Value); }

uint8_t ReadMmio8(uint64_t Address) { return static_cast<uint8_t>(Chipset().Mmio.Read(Address)); }
uint32_t ReadMmio32(uint64_t Address) { return static_cast<uint32_t>(Chipset().Mmio.Read(Address)); }
void WriteMmio8(uint64_t Address, uint8_t Value) { Chipset().Mmio.Write(Address, Value); }
void WriteMmio32(uint64_t Address, uint32_t Value) { Chipset().Mmio.Write(Address, Value); }

uint64_t ReadMsr(uint32_t Index) { return Index == FsBaseMsr ? 0 : Chipset().Msrs.Read(Index); }
void WriteMsr(uint32_t Index, uint64_t Value) {
  if (Index != FsBaseMsr) Chipset().Msrs.Write(Index, Value);
}

CpuidResult Cpuid(uint32_t Leaf, uint32_t) { return Chipset().CpuidLeaves[Leaf]; }

bool ReadRandom(uint64_t& Value) {
  // The generator has its default seed, so each run draws the same sequence. Value is filled in
  // even when the result is false.
  Value = Host::Instance<std::mt19937_64>()();
  return Chipset().HasRandom;
}

uint64_t ReadTimeStampCounter() {
  return Chipset().CounterRuns ? static_cast<uint64_t>(Host::Clock().Now().count()) : 0;
}
void Stall(uint64_t Microseconds) { gBS->Stall(Microseconds); }
// Moving the virtual clock lets a loop that spins until a deadline come to its end.
void Pause() { Host::Clock().Advance(1ms); }
void Halt() { Host::Cpu().Halt(); }

}  // namespace Hardware
