// Numbers for salts.
#pragma once

#include "platform/uefi/base.h"

struct EFI_RNG_PROTOCOL {
  static constexpr EFI_GUID Guid = "3152BCA5-EADE-433D-862E-C01CDC291F44"_guid;
  EFI_STATUS(EFIAPI* GetInfo)(EFI_RNG_PROTOCOL* This, size_t* Size, EFI_GUID* Algorithms);
  EFI_STATUS(EFIAPI* GetRng)(EFI_RNG_PROTOCOL* This, const EFI_GUID* Algorithm, size_t Size, void* Value);
};

// From the firmware's generator or the CPU's. A machine with neither gives a number made of its clocks, which will not
// repeat but can be guessed: it is no key.
uint64_t NewRandomNumber();
