// What the board's TPM driver knows, for setup to show.
//
// The board installs TCG_SETUP_PROTOCOL where it has a TPM driver. Each time setup has loaded the defaults, the first
// time included, it copies every named member into the field of the cached "Setup" (SetupStore, setup_stores.h) with
// the same name after "Tpm" (Tpm20Device as it stands), which the security page's forms show and test: the values
// are those of the board's TPM driver, and its forms are written for them. SupportedPcrBanks, and the first byte of
// "PCRBitmap" for the active banks, have one bit a bank; each bank's byte of the store keeps its bit where it stands,
// but the last, which is 0 or 1. The Reserved members are never read. Where TpmExpected is set in "Setup" and the TPM's
// first register reads all ones, setup marks the TPM as missing.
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
