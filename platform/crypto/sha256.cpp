#include "platform/crypto/sha256.h"

#include <bearssl/bearssl.h>

#include <algorithm>
#include <functional>

#include "platform/runtime/library_guard.h"
#include "platform/uefi/pool.h"

namespace {

// How much is done in one go with interrupts off.
constexpr size_t BytesPerSlice = 64 << 10;
constexpr uint32_t IterationsPerSlice = 64;

constexpr size_t LibraryStackSize = 4 << 10;

// Needs a LibraryGuard.
Sha256Digest Hmac(const br_hmac_key_context& Key, ByteSpan First, ByteSpan Second = {}) {
  br_hmac_context Context;
  br_hmac_init(&Context, &Key, 0);
  br_hmac_update(&Context, First.data(), First.size());
  br_hmac_update(&Context, Second.data(), Second.size());
  Sha256Digest Result;
  br_hmac_out(&Context, Result.data());
  return Result;
}

[[gnu::noinline]] Sha256Digest DeriveFirstBlock(ByteSpan Password, ByteSpan Salt, uint32_t Iterations) {
  constexpr uint8_t BlockNumber[] = {0, 0, 0, 1};
  br_hmac_key_context Key;
  Guarded(br_hmac_key_init, &Key, &br_sha256_vtable, Password.data(), Password.size());
  Sha256Digest Link = Guarded(Hmac, std::cref(Key), Salt, ByteSpan{BlockNumber});
  Sha256Digest Sum = Link;
  for (uint32_t Done = 1; Done < Iterations;) {
    const LibraryGuard Guard;
    for (const uint32_t End = std::min(Done + IterationsPerSlice, Iterations); Done < End; ++Done) {
      Link = Hmac(Key, Link);
      std::ranges::transform(Sum, Link, Sum.begin(), std::bit_xor<uint8_t>{});
    }
  }
  WipeMemory(&Key, sizeof Key);
  return Sum;
}

[[gnu::noinline]] Sha256Digest HashParts(std::span<const ByteSpan> Parts) {
  br_sha256_context Context;
  Guarded(br_sha256_init, &Context);
  for (const ByteSpan Part : Parts) {
    for (size_t At = 0; At < Part.size(); At += BytesPerSlice)
      Guarded(br_sha256_update, &Context, &Part[At], std::min(BytesPerSlice, Part.size() - At));
  }
  Sha256Digest Digest;
  Guarded(br_sha256_out, &Context, Digest.data());
  WipeMemory(&Context, sizeof Context);
  return Digest;
}

// The library leaves its input in the frames that it has returned from.
[[gnu::noinline, gnu::no_sanitize_address]] void WipeUsedStack() {
  uint8_t Frames[LibraryStackSize];
  WipeMemory(Frames, sizeof Frames);
}

}  // namespace

Sha256Digest Sha256(std::span<const ByteSpan> Parts) {
  const Sha256Digest Digest = HashParts(Parts);
  WipeUsedStack();
  return Digest;
}

Sha256Digest Pbkdf2Sha256(ByteSpan Password, ByteSpan Salt, uint32_t Iterations) {
  const Sha256Digest Digest = DeriveFirstBlock(Password, Salt, Iterations);
  WipeUsedStack();
  return Digest;
}

bool IsEqualInConstantTime(ByteSpan First, ByteSpan Second) {
  if (First.size() != Second.size()) return false;
  volatile uint8_t Differences = 0;
  for (size_t Index = 0; Index < First.size(); ++Index) Differences = Differences | (First[Index] ^ Second[Index]);
  return Differences == 0;
}
