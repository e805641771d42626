// The TPM 2.0 protocol, as far as the firmware asks it for its banks and sends it commands.
#pragma once

#include "platform/uefi/base.h"

struct EFI_TCG2_PROTOCOL {
  static constexpr EFI_GUID Guid = "607F766C-7455-42BE-930B-E4D76DB2720F"_guid;
  using Self = EFI_TCG2_PROTOCOL;
  EFI_STATUS(EFIAPI* GetCapability)(Self* This, void* Capability);
  void* GetEventLog;
  void* HashLogExtendEvent;
  EFI_STATUS(EFIAPI* SubmitCommand)
  (Self* This, uint32_t InputSize, const uint8_t* Input, uint32_t OutputSize, uint8_t* Output);
  EFI_STATUS(EFIAPI* GetActivePcrBanks)(Self* This, uint32_t* Banks);
};

struct EFI_TCG2_BOOT_SERVICE_CAPABILITY {
  uint8_t Size;
  uint8_t StructureVersion[2];
  uint8_t ProtocolVersion[2];
  uint32_t HashAlgorithmBitmap;
  uint32_t SupportedEventLogs;
  uint8_t TpmPresent;
  uint16_t MaxCommandSize;
  uint16_t MaxResponseSize;
  uint32_t ManufacturerId;
  uint32_t NumberOfPcrBanks;
  uint32_t ActivePcrBanks;
};
static_assert(sizeof(EFI_TCG2_BOOT_SERVICE_CAPABILITY) == 36);
