#include "boot/security/password_questions.h"

#include "boot/security/drive_questions.h"
#include "boot/security/password_hash.h"
#include "engine/boot_manager.h"
#include "engine/forms/opcodes.h"
#include "engine/hooks.h"
#include "engine/questions/callbacks.h"
#include "engine/questions/values.h"
#include "engine/state.h"
#include "engine/variables/variable_list.h"
#include "platform/crypto/sha256.h"
#include "resources/string_ids.h"

namespace {

EFI_STATUS CachePassword(const CONTROL_RECORD& Question, std::u16string_view Text) {
  const size_t Width = GetControlDataWidth(Question);
  Bytes Field = IsPasswordEncoded(Question) ? EncodePasswordCopy(Text, Width) : TextToBytes(Text, Width);
  const EFI_STATUS Status = SetControlValue(Question, Field);
  Wipe(Field);
  return Status;
}

EFI_STATUS StorePassword(const CONTROL_RECORD& Question, std::u16string_view Text) {
  const EFI_STATUS Status = SetHddPassword(Question, Text);
  if (Status == EFI_UNSUPPORTED) return CachePassword(Question, Text);
  RefreshHddSecurityStatus();
  return Status;
}

EFI_STATUS TellOwner(const CONTROL_RECORD& Question, std::u16string_view Text) {
  if (!Question.IsInteractive()) return EFI_SUCCESS;
  SavePasswordText(&Question, Text);
  const EFI_STATUS Status = CallQuestionCallback(Question, EFI_BROWSER_ACTION_CHANGING);
  return Status == EFI_UNSUPPORTED ? EFI_SUCCESS : Status;
}

}  // namespace

Bytes EncodePasswordCopy(std::u16string_view Text, size_t ByteSize) {
  Bytes Field = TextToBytes(Text, ByteSize);
  if (!Text.empty()) InvokeEncodePasswordHook(Field);
  return Field;
}

bool IsDrivePassword(const CONTROL_RECORD& Question) { return Question.VariableIndex == VarIndex::DriveSecurity; }

bool IsPasswordSet(const CONTROL_RECORD& Question) {
  return IsDrivePassword(Question) ? CheckHddPassword(Question) == EFI_SUCCESS : IsPasswordStored(Question);
}

bool IsPasswordStored(const CONTROL_RECORD& Question) {
  Bytes Field = GetControlValue(Question);
  const bool IsSet = HoldsPassword(Field);
  Wipe(Field);
  return IsSet;
}

bool IsPasswordLengthAllowed(const CONTROL_RECORD& Question, size_t Length) {
  return Length >= GetMinimum(Question.Question) && Length <= GetMaximum(Question.Question);
}

void FoldPasswordCase(const CONTROL_RECORD& Question, PasswordText& Text) {
  if (IsPasswordEncoded(Question)) Text.Uppercase();
}

bool CheckOldPassword(const CONTROL_RECORD& Question, std::u16string_view Text) {
  if (IsDrivePassword(Question)) return CheckHddPassword(Question, Text) == EFI_SUCCESS;
  Bytes Field = GetControlValue(Question);
  if (IsPasswordEncoded(Question)) return VerifyPassword(Field, Text);

  Bytes Typed = TextToBytes(Text, Field.size());
  const bool Matches = IsEqualInConstantTime(Field, Typed);
  Wipe(Field);
  Wipe(Typed);
  return Matches;
}

EFI_STATUS ChangePassword(const CONTROL_RECORD& Question, std::u16string_view Text) {
  SaveControlValue(&Question);
  EFI_STATUS Status = StorePassword(Question, Text);
  if (!EFI_ERROR(Status)) Status = TellOwner(Question, Text);
  SaveControlValue(nullptr);
  if (!EFI_ERROR(Status) && (Question.Flags & CONTROL_FLAG_RESET_REQUIRED)) gResetRequired = true;
  return Status;
}

EFI_STRING_ID GetPasswordRefusalMessage(const CONTROL_RECORD& Question) {
  return IsDrivePassword(Question) ? Str::HddRefusedPassword : Str::PasswordNotChanged;
}
