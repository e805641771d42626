// The drives that have ATA security, and what can be done with their passwords.
#pragma once

#include <optional>
#include <string>

#include "platform/protocols/security/hdd_security.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/variable.h"

constexpr NvramVariable DriveSecurityVariable{DriveSecurityStore::Name, DriveSecurityStore::Guid,
                                              VariableAccess::Volatile};

// A password as a drive takes it: upper-cased ASCII. Every copy wipes itself.
class HddPassword {
 public:
  HddPassword() = default;
  explicit HddPassword(std::u16string_view Text);
  HddPassword(const HddPassword&) = default;
  HddPassword& operator=(const HddPassword&) = default;
  ~HddPassword() { Clear(); }

  const uint8_t* Data() const { return mBytes.data(); }
  bool IsEmpty() const { return mBytes.front() == 0; }
  void Clear() { WipeMemory(mBytes.data(), mBytes.size()); }

 private:
  std::array<uint8_t, HDD_SECURITY_PROTOCOL::PasswordSize + 1> mBytes{};
};

struct HDD_RECORD {
  // HddStatus and HddPasswordFlag bits, fresh from the drive. Nothing when it does not answer.
  std::optional<uint16_t> ReadStatus() const;
  std::optional<uint32_t> ReadPasswordFlags() const;

  EFI_HANDLE Controller = nullptr;
  HDD_SECURITY_PROTOCOL* Security = nullptr;
  // In our own package: the model, and what the drive is called in its prompt and in setup.
  EFI_STRING_ID NameToken = 0;
  EFI_STRING_ID PromptToken = 0;
  bool Locked = false;
  bool Prompted = false;
  // What last unlocked the drive, which wants it again to remove its password.
  bool UnlockedWithMaster = false;
  HddPassword Password{};
};

extern std::vector<HDD_RECORD> gHddRecords;
// No prompt runs once the drives have been frozen.
extern bool gHddFrozen;

// Brings the records in step with the drives that are there. A drive that stays keeps its record.
size_t BuildHddList();
// Null when there is no such drive.
HDD_RECORD* GetHddRecord(size_t Index);

// Also the way to check a password on a drive that is unlocked already.
EFI_STATUS UnlockHdd(std::u16string_view Password, HDD_RECORD& Drive, HddPasswordKind Kind);
// An empty password switches the drive's security off. False when the drive refuses.
bool SetOrClearHddPassword(size_t Index, std::u16string_view Password, HddPasswordKind Kind);
