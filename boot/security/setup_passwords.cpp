// The user's and the administrator's password, and the access level that typing one of them grants.
#include <utility>

#include "boot/security/password_hash.h"
#include "boot/security/prompt_box.h"
#include "boot/security/security.h"
#include "engine/messages.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "engine/variables/variable_list.h"
#include "platform/protocols/security/security_events.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/trace.h"
#include "platform/uefi/variable.h"
#include "resources/string_ids.h"
#include "tui/screen/text_screen.h"

namespace {

constexpr size_t MaxPasswordLength = sizeof(PasswordStore::AdminPassword) / sizeof(char16_t);
constexpr uint32_t PasswordPromptCode = 0x03051006;
constexpr uint32_t InvalidPasswordCode = 0x03051001;

constexpr NvramVariable SystemAccessVariable{SystemAccessStore::Name, SystemAccessStore::Guid,
                                             VariableAccess::Volatile};

constexpr NvramVariable PasswordVariable{PasswordStore::Name, PasswordStore::Guid, VariableAccess::Stored};

// A record of another firmware version may be shorter or longer than ours; its passwords hold all the same.
std::optional<PasswordStore> ParsePasswordRecord(Bytes Record) {
  if (Record.size() < SetupPasswordsSize) return std::nullopt;
  Record.resize(sizeof(PasswordStore));
  return ReadAt<PasswordStore>(Record);
}

// Passwords whose record was deleted and could not be written again. They hold until the next start.
std::optional<PasswordStore> gUnstoredPasswords;

void KeepUnstoredPasswords(const Bytes& Record) {
  gUnstoredPasswords = ParsePasswordRecord(Record);
  Trace("security: the password record could not be written again; its passwords hold until the next start");
  ShowEngineMessage(Str::WarningTitle, GetHiiString(Str::PasswordsNotStored));
}

// A store that can give a record other attributes in place is never without it. Others refuse that, so the record is
// deleted and written anew, and put back as it was should the new one fail.
bool StoreOutOfOperatingSystemsReach(const Bytes& Record, uint32_t Attributes) {
  if (!EFI_ERROR(PasswordVariable.Write(Record))) return true;
  if (EFI_ERROR(PasswordVariable.Delete())) return false;
  if (!EFI_ERROR(PasswordVariable.Write(Record))) return true;
  if (EFI_ERROR(NvramVariable{PasswordStore::Name, PasswordStore::Guid, Attributes}.Write(Record)))
    KeepUnstoredPasswords(Record);
  return false;
}

// A record that the operating system can reach, as an earlier version wrote it or as the operating system planted it
// before the first save, would let the system read the stored forms, or delete them and so remove the passwords. Saves
// keep the attributes that they find, so the record is moved out of its reach once, with what it holds.
void KeepPasswordsFromOperatingSystem() {
  static bool Checked = false;
  if (std::exchange(Checked, true)) return;
  uint32_t Attributes = 0;
  const Bytes Stored = PasswordVariable.Read(&Attributes).value_or(Bytes{});
  if (Stored.empty() || !(Attributes & EFI_VARIABLE_RUNTIME_ACCESS)) return;
  if (!StoreOutOfOperatingSystemsReach(Stored, Attributes)) {
    Trace("security: the password record stays within the operating system's reach");
    return;
  }
  if (VarIndex::Passwords < gVariableList.size())
    gVariableList[VarIndex::Passwords].Attributes = VariableAccess::Stored;
  Trace("security: the password record was moved out of the operating system's reach");
}

PasswordStore ReadPasswordVariable() {
  KeepPasswordsFromOperatingSystem();
  // A reloaded cache would have lost them too; a record that a save has written since holds instead.
  if (gUnstoredPasswords && !PasswordVariable.Read()) return *gUnstoredPasswords;
  Bytes Record = GetCachedVariable(VarIndex::Passwords);
  if (Record.size() < SetupPasswordsSize) Record = ReadVariableFromStore(VarIndex::Passwords);
  return ParsePasswordRecord(std::move(Record)).value_or(PasswordStore{});
}

// Where nobody is the administrator, the user is.
AccessLevel GetLevelOfPassword(std::u16string_view Text) {
  const PasswordStore Store = ReadPasswordVariable();
  if (VerifyPassword(Store.AdminPassword, Text)) return AccessLevel::Administrator;
  if (!VerifyPassword(Store.UserPassword, Text)) return AccessLevel::Undecided;
  return HoldsPassword(Store.AdminPassword) ? AccessLevel::User : AccessLevel::Administrator;
}

AccessLevel AskForPassword(size_t& Attempts) {
  const size_t Width = GetPromptWidth(MaxPasswordLength, {Str::EnterPassword, Str::InvalidPassword});
  const PromptPlace Place = DrawPromptBox(Str::EnterPassword, Width);
  PasswordText Typed{MaxPasswordLength};
  while (Attempts > 0) {
    if (ReadPasswordText(Typed, Place) == EFI_ABORTED) continue;
    if (const AccessLevel Level = GetLevelOfPassword(Typed.View()); Level != AccessLevel::Undecided) return Level;
    if (--Attempts > 0) ShowPromptMessage(Width, Str::InvalidPassword, Place, PromptWait::ForEnterOrRetry);
  }

  SignalNamedEvent(SecurityEvent::AttemptsUsedUp);
  ReportStatusCode(EFI_ERROR_CODE | EFI_ERROR_MAJOR, InvalidPasswordCode);
  ShowPromptMessage(Width, Str::InvalidPassword, Place);
  return AccessLevel::Undecided;
}

}  // namespace

InstalledPasswords GetInstalledPasswords() {
  const PasswordStore Store = ReadPasswordVariable();
  return {.User = HoldsPassword(Store.UserPassword), .Administrator = HoldsPassword(Store.AdminPassword)};
}

AccessLevel PromptSystemPassword(size_t& Attempts) {
  SignalNamedEvent(SecurityEvent::PromptStarted);
  ReportStatusCode(EFI_PROGRESS_CODE, PasswordPromptCode);
  const PromptKeyboard OwnKeyboard;
  SavedTextScreen Saved = SaveTextScreen();

  const AccessLevel Level = AskForPassword(Attempts);
  if (Level != AccessLevel::Undecided) {
    ClearTextScreen();
    SetSystemAccess(Level);
    SignalNamedEvent(Level == AccessLevel::User ? SecurityEvent::UserAccepted : SecurityEvent::AdministratorAccepted);
  }
  SignalNamedEvent(SecurityEvent::PromptEnded);
  // After a failure the machine stops, and the message is all that tells why.
  if (Level != AccessLevel::Undecided) RestoreTextScreen(std::move(Saved));
  return Level;
}

void SetSystemAccess(AccessLevel Level) {
  gSystemAccessLevel = Level;
  if (Level == AccessLevel::Undecided) return;
  // The forms go by this variable. One that an operating system has planted, with other attributes, would refuse the
  // write and stay.
  SystemAccessVariable.Delete();
  SystemAccessVariable.WriteValue(SystemAccessStore{.IsUser = Level == AccessLevel::User});
  Trace("security: access level %d", Level);
}
