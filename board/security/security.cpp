#include "board/security/security.h"

#include <algorithm>
#include <utility>

#include "board/common/events.h"
#include "platform/crypto/sha256.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/security/hash.h"
#include "platform/protocols/security/tcg_setup.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/event.h"
#include "platform/uefi/protocol.h"

namespace Board {
namespace {

constexpr uint8_t TpmAccessValid = 0x80;

EFI_STATUS EFIAPI Hash(PLATFORM_HASH_PROTOCOL*, const EFI_GUID* Algorithm, size_t Count, const uint8_t* const* Elements,
                       const size_t* Sizes, uint8_t* Digest) {
  if (!Algorithm || !Elements || !Sizes || !Digest) return EFI_INVALID_PARAMETER;
  if (*Algorithm != EFI_HASH_ALGORITHM_SHA256_GUID) return EFI_UNSUPPORTED;
  std::vector<ByteSpan> Parts;
  for (size_t Index = 0; Index < Count; ++Index) Parts.emplace_back(Elements[Index], Sizes[Index]);
  std::ranges::copy(Sha256(Parts), Digest);
  return EFI_SUCCESS;
}

PLATFORM_HASH_PROTOCOL gHash{{}, Hash};
TCG_SETUP_PROTOCOL gTpm{};

// The platform's own driver runs the TPM, if QEMU was given one. This only tells whether it is there.
void ProbeTpm() {
  const uint8_t Access = Hardware::ReadMmio8(TpmAccessRegister);
  const bool Present = Access != TpmAccessNoDevice && (Access & TpmAccessValid);
  gTpm.Support = gTpm.Enable = gTpm.Tpm20Device = gTpm.EnabledState = gTpm.ActiveState = Present;
}

template <typename Store>
void UpdateStore(uint8_t Store::*Field, uint8_t Value) {
  const NvramVariable Variable{Store::Name, Store::Guid, VariableAccess::Stored};
  auto Contents = Variable.ReadValue<Store>();
  if (Contents && std::exchange(*Contents.*Field, Value) != Value) Variable.WriteValue(*Contents);
}

// Facts rather than settings, so the stores follow them at every start.
void EFIAPI PublishState(EFI_EVENT, void*) {
  UpdateStore(&SetupStore::Tpm20Device, gTpm.Tpm20Device);
  UpdateStore(&SecureBootStore::Enabled, NvramVariable{u"SecureBoot", EFI_GLOBAL_VARIABLE}.ReadValue<uint8_t>() == 1);
}

}  // namespace

EFI_STATUS SecurityEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE*) {
  ProbeTpm();
  const EFI_STATUS Status = gBS->InstallMultipleProtocolInterfaces(&Image, &PLATFORM_HASH_PROTOCOL::Guid, &gHash,
                                                                   &TCG_SETUP_PROTOCOL::Guid, &gTpm, nullptr);
  if (!EFI_ERROR(Status)) Event::OnGroup(DevicesConnectedGroup, PublishState).Release();
  return Status;
}

}  // namespace Board
