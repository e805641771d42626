// What the board's TPM driver knows, for setup to show.
#pragma once

#include "platform/uefi/variable.h"

// The TPM's first register. All ones where nothing answers.
constexpr uint64_t TpmAccessRegister = 0xFED40000;
constexpr uint8_t TpmAccessNoDevice = 0xFF;

// Its first byte has a bit for each active PCR bank.
constexpr NvramVariable PcrBitmapVariable{u"PCRBitmap", "70FFF0FF-A543-45B9-8BE3-1BDB90412080"_guid};

struct TCG_SETUP_PROTOCOL {
  static constexpr EFI_GUID Guid = "BB6CBEFF-E072-40D2-A6EB-BAB75BDE87E7"_guid;

  uint8_t Reserved0[3];
  uint8_t Support;
  uint8_t Enable;
  uint8_t Reserved1[3];
  uint8_t OwnedState;
  uint8_t Authenticate;
  uint8_t Operation;
  uint8_t Hardware;
  uint8_t EnabledState;
  uint8_t ActiveState;
  uint8_t Error;
  uint8_t Reserved2[4];
  uint8_t Tpm20Device;
  uint8_t Reserved3[3];
  uint8_t Interface;
  uint32_t SupportedPcrBanks;
};
static_assert(offsetof(TCG_SETUP_PROTOCOL, Tpm20Device) == 19 && sizeof(TCG_SETUP_PROTOCOL) == 28);
