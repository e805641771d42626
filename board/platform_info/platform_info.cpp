#include "board/platform_info/platform_info.h"

#include <algorithm>
#include <array>
#include <string>

#include "board/common/counter_rate.h"
#include "board/common/machine.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/board/board_data.h"
#include "platform/protocols/board/board_register.h"
#include "platform/protocols/board/cpu_information.h"
#include "platform/protocols/board/dimm_information.h"
#include "platform/protocols/board/memory_profile.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"
#include "platform/uefi/trace.h"

namespace Board {
namespace {

constexpr uint32_t ReferenceClockMegahertz = 100;
constexpr uint64_t MeasureMicroseconds = 2000;

// QEMU's memory is one block, which the board shows as one module in the first slot.
constexpr char16_t ModulePartNumber[] = u"QEMU Virtual RAM";

std::string gBrand;

EFI_STATUS EFIAPI GetInformation(CPU_INFORMATION_PROTOCOL*, CpuInformationKind Kind, const void** Info) {
  if (!Info) return EFI_INVALID_PARAMETER;
  if (Kind != CpuInformationKind::BrandString) return EFI_UNSUPPORTED;
  *Info = gBrand.c_str();
  return EFI_SUCCESS;
}
CPU_INFORMATION_PROTOCOL gCpuInformation{.GetInformation = GetInformation};

BOARD_DATA_PROTOCOL gBoardData{};

EFI_STATUS EFIAPI GetDimm(uint8_t Slot, DIMM_RECORD* Record) {
  if (!Record) return EFI_INVALID_PARAMETER;
  if (Slot != 0 || gBoardData.MemoryMegabytes == 0) return EFI_NOT_FOUND;
  *Record = {.Megabytes = gBoardData.MemoryMegabytes, .Megahertz = gBoardData.MemoryMegahertz};
  std::ranges::copy(std::u16string_view(ModulePartNumber), Record->PartNumber);
  return EFI_SUCCESS;
}
DIMM_INFORMATION_PROTOCOL gDimms{.GetDimm = GetDimm};

// The profiles that the modules carry, as their descriptions. Both are there, so a place in the page's list is the
// profile's index here.
constexpr std::array<const char16_t*, MEMORY_PROFILE_PROTOCOL::MostProfiles> Profiles{
    u"Profile 1: DDR4-3200 16-18-18-38 1.35V",
    u"Profile 2: DDR4-2933 16-17-17-36 1.35V",
};
uint8_t gCurrentProfile = MEMORY_PROFILE_PROTOCOL::NoProfile;
MEMORY_PROFILE_PROTOCOL gMemoryProfile{};

void DescribeCurrentProfile() {
  std::ranges::fill(gMemoryProfile.Description, u'\0');
  const std::u16string_view Text = gCurrentProfile < Profiles.size() ? Profiles[gCurrentProfile] : u"Disabled";
  std::copy_n(Text.begin(), std::min(Text.size(), MEMORY_PROFILE_PROTOCOL::DescriptionLength),
              gMemoryProfile.Description);
}

uint32_t EFIAPI GetProfiles() { return (1u << Profiles.size()) - 1; }

EFI_STATUS EFIAPI SetProfile(uint8_t Index) {
  gCurrentProfile = Index < Profiles.size() ? Index : MEMORY_PROFILE_PROTOCOL::NoProfile;
  DescribeCurrentProfile();
  if (gCurrentProfile == MEMORY_PROFILE_PROTOCOL::NoProfile) {
    Trace("board: standard memory timings");
  } else {
    Trace("board: memory profile %u", gCurrentProfile + 1);
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetCurrent(uint8_t* Index) {
  if (!Index) return EFI_INVALID_PARAMETER;
  *Index = gCurrentProfile;
  return EFI_SUCCESS;
}

// QEMU's board type is none of those whose memory controller setup reads directly.
std::array<uint8_t, 0x10000> gRegisters{};

EFI_STATUS EFIAPI ReadRegister(BOARD_REGISTER_PROTOCOL*, uint16_t Register, uint8_t* Value) {
  if (!Value) return EFI_INVALID_PARAMETER;
  *Value = gRegisters[Register];
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI WriteRegister(BOARD_REGISTER_PROTOCOL*, uint16_t Register, uint8_t Value) {
  gRegisters[Register] = Value;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ReadRegisters(BOARD_REGISTER_PROTOCOL*, uint16_t First, uint16_t Count, uint8_t* Values) {
  if (!Values || size_t{First} + Count > gRegisters.size()) return EFI_INVALID_PARAMETER;
  std::copy_n(gRegisters.begin() + First, Count, Values);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetStatus(BOARD_REGISTER_PROTOCOL*, BOARD_REGISTER_STATUS* Status) {
  if (!Status) return EFI_INVALID_PARAMETER;
  *Status = {.RegisterCount = static_cast<uint32_t>(gRegisters.size()), .Ready = 1};
  return EFI_SUCCESS;
}

BOARD_REGISTER_PROTOCOL gBoardRegister{.Revision = BOARD_REGISTER_PROTOCOL::CurrentRevision,
                                       .ReadRegister = ReadRegister,
                                       .WriteRegister = WriteRegister,
                                       .ReadRegisters = ReadRegisters,
                                       .GetStatus = GetStatus};

// The core clock as the time-stamp counter runs against the firmware's timer.
uint32_t MeasureCpuMegahertz() {
  return static_cast<uint32_t>(CountsPerWindow(MeasureMicroseconds) / MeasureMicroseconds);
}

void MeasureBoard() {
  gBrand = ProcessorName();
  const size_t First = gBrand.find_first_not_of(' ');  // Some processors pad their name in front.
  gBrand.erase(0, First == std::string::npos ? gBrand.size() : First);
  gBoardData.CpuMegahertz = MeasureCpuMegahertz();
  gBoardData.CpuRatioThousandths = gBoardData.CpuMegahertz * 1000 / ReferenceClockMegahertz;
  gBoardData.MemoryMegabytes = static_cast<uint32_t>(MemoryMegabytes());
}

}  // namespace

EFI_STATUS PlatformInfoEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  MeasureBoard();
  gMemoryProfile = {.GetProfiles = GetProfiles, .SetProfile = SetProfile, .GetCurrent = GetCurrent};
  DescribeCurrentProfile();
  EFI_HANDLE Handle = nullptr;
  EFI_STATUS Status = InstallProtocol(Handle, gCpuInformation);
  if (!EFI_ERROR(Status)) Status = InstallProtocol(Handle, gBoardData);
  if (!EFI_ERROR(Status)) Status = InstallProtocol(Handle, gDimms);
  if (!EFI_ERROR(Status)) Status = InstallProtocol(Handle, gMemoryProfile);
  if (!EFI_ERROR(Status)) Status = InstallProtocol(Handle, gBoardRegister);
  return Status;
}

}  // namespace Board
