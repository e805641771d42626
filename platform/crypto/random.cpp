#include "platform/crypto/random.h"

#include "platform/crypto/sha256.h"
#include "platform/hardware/hardware.h"
#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/protocol.h"

namespace {

uint64_t MixClocks() {
  EFI_TIME Now{};
  gRT->GetTime(&Now, nullptr);
  return ByteReader{Sha256(ByteWriter{}.Write(Now).U64(Hardware::ReadTimeStampCounter()).Take())}.U64();
}

}  // namespace

uint64_t NewRandomNumber() {
  uint64_t Number = 0;
  auto* Generator = LocateProtocol<EFI_RNG_PROTOCOL>();
  if (Generator && !EFI_ERROR(Generator->GetRng(Generator, nullptr, sizeof Number, &Number))) return Number;
  return Hardware::ReadRandom(Number) ? Number : MixClocks();
}
