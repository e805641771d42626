#include "boot/security/password_hash.h"

#include <algorithm>

#include "boot/security/password_text.h"
#include "platform/crypto/random.h"
#include "platform/crypto/sha256.h"
#include "platform/uefi/formats/bytes.h"
#include "resources/settings.h"

namespace {

struct StoredPassword {
  uint64_t Salt;
  Sha256Digest Hash;
};
static_assert(sizeof(StoredPassword) == 40);

StoredPassword HashPassword(std::u16string_view Text, uint64_t Salt) {
  PasswordText Upper{Text};
  Upper.Uppercase();
  return {Salt, Pbkdf2Sha256(ElementBytes(Upper.View()), AsBytes(Salt), Settings::PasswordHashIterations)};
}

// A field shorter than the usual 40 bytes keeps less of the hash.
size_t UsedSize(ByteSpan Field) { return std::min(Field.size(), sizeof(StoredPassword)); }

}  // namespace

void EncodePassword(std::span<uint8_t> Field) {
  PasswordText Text{Field.size() / sizeof(char16_t)};
  for (ByteReader In{Field}; In.Remaining() >= sizeof(char16_t);) Text.Append(In.U16());
  WipeMemory(Field.data(), Field.size());
  if (Text.IsEmpty()) return;

  const StoredPassword Stored = HashPassword(Text.View(), NewRandomNumber() | 1);
  std::ranges::copy(AsBytes(Stored).first(UsedSize(Field)), Field.begin());
}

bool VerifyPassword(ByteSpan Field, std::u16string_view Text) {
  if (Field.size() <= sizeof(StoredPassword::Salt) || !HoldsPassword(Field)) return false;
  const StoredPassword Expected = HashPassword(Text, ByteReader{Field}.U64());
  return IsEqualInConstantTime(Field.first(UsedSize(Field)), AsBytes(Expected).first(UsedSize(Field)));
}

bool HoldsPassword(ByteSpan Field) { return std::ranges::any_of(Field, std::identity{}); }
