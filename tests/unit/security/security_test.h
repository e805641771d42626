// What the security tests share.
#pragma once

#include "boot/security/password_hash.h"
#include "engine/questions/values.h"
#include "engine/variables/cache.h"
#include "tests/unit/boot/fixture.h"

#define EXPECT_ON_CONSOLE(Wanted) EXPECT_TRUE(Console().Shows(Wanted)) << Console().Text()

constexpr NvramVariable PasswordVariable{PasswordStore::Name, PasswordStore::Guid, VariableAccess::Stored};

// As setup would have saved them. An empty text is no password.
inline void InstallPasswords(std::u16string_view User, std::u16string_view Administrator) {
  Bytes Record;
  for (const std::u16string_view Text : {User, Administrator}) {
    Bytes Field = TextToBytes(Text, sizeof(PasswordStore::UserPassword));
    EncodePassword(Field);
    Record.insert(Record.end(), Field.begin(), Field.end());
  }
  Record.resize(sizeof(PasswordStore));
  PasswordVariable.Write(Record);
  RefreshCacheEntry(VarIndex::Passwords);
}

inline bool WasReported(uint32_t Type, uint32_t Value) {
  return std::ranges::count(Host::Log().Codes, Host::StatusCode{Type, Value}) > 0;
}

// Runs the code as far as its prompt. A key that came earlier would be dropped.
inline void StartUpToPrompt(std::function<void()> Code) {
  Cpu().Start(std::move(Code));
  Cpu().RunFor(100ms);
}
