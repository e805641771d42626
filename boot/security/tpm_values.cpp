// Copies what the board's TPM driver knows into the cached "Setup", where loading defaults has just overwritten it.
#include "boot/security/security.h"
#include "engine/services/setup_services.h"
#include "engine/variables/cache.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/security/tcg_setup.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/protocol.h"

namespace {

// Each bank's byte keeps its bit where it is in the mask; the forms compare with those values.
void SpreadBanks(uint32_t Mask, std::span<uint8_t> Banks) {
  for (size_t Bank = 0; Bank < Banks.size(); ++Bank) Banks[Bank] = Mask & (1 << Bank);
}

void CopyTpmState(const TCG_SETUP_PROTOCOL& Tpm, SetupStore& Setup) {
  Setup.Tpm20Device = Tpm.Tpm20Device;
  Setup.TpmSupport = Tpm.Support;
  Setup.TpmEnable = Tpm.Enable;
  Setup.TpmOwnedState = Tpm.OwnedState;
  Setup.TpmAuthenticate = Tpm.Authenticate;
  Setup.TpmOperation = Tpm.Operation;
  Setup.TpmHardware = Tpm.Hardware;
  Setup.TpmEnabledState = Tpm.EnabledState;
  Setup.TpmActiveState = Tpm.ActiveState;
  Setup.TpmError = Tpm.Error;
  Setup.TpmInterface = Tpm.Interface;

  SpreadBanks(Tpm.SupportedPcrBanks, Setup.PcrBankSupported);
  uint8_t& LastBank = std::span{Setup.PcrBankSupported}.back();
  LastBank = LastBank != 0;  // This one alone is 0 or 1.
}

}  // namespace

void SyncTpmSetupValues() {
  const auto* Tpm = LocateProtocol<TCG_SETUP_PROTOCOL>();
  auto Setup = ReadAt<SetupStore>(FindCachedVariable(SetupStore::Name, SetupStore::Guid));
  if (!Tpm || !Setup || !IsProtocolInstalled(SETUP_SERVICES_PROTOCOL::Guid)) return;

  CopyTpmState(*Tpm, *Setup);
  Setup->TpmMissing = Setup->TpmExpected && Hardware::ReadMmio8(TpmAccessRegister) == TpmAccessNoDevice;
  if (const auto Active = ReadAt<uint8_t>(PcrBitmapVariable.Read().value_or(Bytes{}))) {
    SpreadBanks(*Active, Setup->PcrBankActive);
  }
  SetCachedValue(VarIndex::Setup, 0, *Setup);
}
