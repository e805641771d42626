/*
 * Checks the signature at the end of a firmware image and only then parses what it covers. The
 * code it hands out is a view into the caller's image, which must therefore outlive the result.
 */
#include "board/flash/signed_image.h"

#include <bearssl/bearssl.h>

#include "board/flash/public_key.h"
#include "platform/crypto/sha256.h"
#include "platform/protocols/flash_update.h"
#include "platform/runtime/library_guard.h"

namespace Board {
namespace {

// Two numbers of 32 bytes each, the fixed-length form that the raw verifier expects.
constexpr size_t SignatureSize = 64;

bool IsSignatureOf(ByteSpan Signed, ByteSpan Signature) {
  const auto Digest = Sha256(Signed);
  const br_ec_public_key Key{BR_EC_secp256r1, const_cast<uint8_t*>(UpdatePublicKey), sizeof(UpdatePublicKey)};
  return Guarded(br_ecdsa_i31_vrfy_raw, &br_ec_p256_m31, Digest.data(), Digest.size(), &Key, Signature.data(),
                 Signature.size()) == 1;
}

}  // namespace

std::optional<SignedImage> OpenSignedImage(ByteSpan Image) {
  if (Image.size() < SignatureSize) return std::nullopt;
  const ByteSpan Signed = Image.first(Image.size() - SignatureSize);
  if (!IsSignatureOf(Signed, Image.last(SignatureSize))) return std::nullopt;

  // The reader covers the signed part alone, so an offset or size cannot reach into the signature.
  ByteReader In{Signed};
  In.Skip(sizeof(FLASH_IMAGE_HEADER));
  const uint32_t CodeOffset = In.U32();
  const uint32_t CodeSize = In.U32();
  // The identity follows the two numbers directly, so it is read before Seek moves the reader to
  // the code.
  SignedImage Opened{.Identity = ReadFirmwareIdentity(In)};
  In.Seek(CodeOffset);
  Opened.Code = In.Bytes(CodeSize);
  return In.Ok() ? std::optional{Opened} : std::nullopt;
}

}  // namespace Board
