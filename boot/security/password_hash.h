// The stored form of a setup password: 8 bytes of salt, then PBKDF2-HMAC-SHA256 of the upper-cased UCS-2 text, in the
// build's Settings::PasswordHashIterations rounds. A field of zeros holds no password. The salt's first byte is never
// 0, so a form can tell the two apart by that byte alone.
#pragma once

#include <string_view>

#include "platform/uefi/base.h"

// The entry of HOOK_ENCODE_PASSWORD: turns a zero-padded text into its stored form, in place.
void EncodePassword(std::span<uint8_t> Field);

// The same text encodes differently each time, so this is the only way to compare. It must match the hook's entry.
bool VerifyPassword(ByteSpan Field, std::u16string_view Text);

bool HoldsPassword(ByteSpan Field);
