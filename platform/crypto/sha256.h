// SHA-256, and the password hash that is built on it.
#pragma once

#include "platform/uefi/base.h"

using Sha256Digest = std::array<uint8_t, 32>;

// The digest of the parts, one after the other.
Sha256Digest Sha256(std::span<const ByteSpan> Parts);
inline Sha256Digest Sha256(ByteSpan Data) { return Sha256({&Data, 1}); }

// The first block of PBKDF2-HMAC-SHA256. Nothing of the password stays on the stack.
Sha256Digest Pbkdf2Sha256(ByteSpan Password, ByteSpan Salt, uint32_t Iterations);

// Takes as long wherever the two differ.
bool IsEqualInConstantTime(ByteSpan First, ByteSpan Second);
