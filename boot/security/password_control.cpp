// A password question of the text-mode setup: a prompt, and a row of popups that change the password.
#include "boot/security/drive_questions.h"
#include "boot/security/password_questions.h"
#include "engine/forms/opcodes.h"
#include "engine/strings/strings.h"
#include "resources/string_ids.h"
#include "tui/controls/setup_control.h"
#include "tui/dialogs/message_box.h"
#include "tui/dialogs/popup_edit.h"
#include "tui/screen/text_layout.h"
#include "tui/setup/layout.h"
#include "tui/setup/upper_layers.h"

namespace {

constexpr uint8_t Yes = 0;

class TuiPasswordControl : public TuiSetupControl {
 public:
  EFI_STATUS HandleAction(TUI_ACTION& Action) override {
    if (IsReadOnly() || MeaningOf(Action) != InputAction::Enter) return EFI_UNSUPPORTED;
    RunChangeDialog();
    return EFI_SUCCESS;
  }

  int GetControlHeight(const TUI_FRAME_LAYOUT& Frame) override {
    return std::max(CountWrappedLines(Prompt(), GetControlWidth(Frame)), 1);
  }

 protected:
  void DrawContent() override { DrawInColumn(Left, Width, Prompt(), ValueColors()); }

 private:
  void RunChangeDialog() const {
    if (AsksForCurrentPassword() && !AskForCurrentPassword()) return;
    const auto New = AskForNewPassword();
    if (!New) return;
    const auto Again = Ask(Str::ConfirmNewPassword);
    if (!Again) return;
    if (Again->View() != New->View()) return ShowInvalidPassword();
    Report(TuiReport::PasswordChange{New->View()});
  }

  // A drive that holds a password was unlocked with it at POST, and takes a new one without the old. A change forgets
  // the password that unlocked it, so the next one asks for the current password again.
  bool AsksForCurrentPassword() const {
    if (IsDrivePassword(ControlInfo) && CheckHddPassword(ControlInfo) == EFI_SUCCESS && IsHddUnlockPasswordKept())
      return false;
    return IsPasswordSet(ControlInfo);
  }

  bool AskForCurrentPassword() const {
    const auto Current = Ask(Str::EnterCurrentPassword);
    if (!Current) return false;
    if (CheckOldPassword(ControlInfo, Current->View())) return true;
    ShowInvalidPassword();
    return false;
  }

  // Nothing when the dialog is over.
  std::optional<PasswordText> AskForNewPassword() const {
    while (auto New = Ask(Str::CreateNewPassword)) {
      if (!New->IsEmpty()) {
        if (IsPasswordLengthAllowed(ControlInfo, New->Length())) return New;
        ShowRangeError();
        break;
      }
      if (IsDrivePassword(ControlInfo)) return New;
      if (!IsPasswordSet(ControlInfo)) {
        ShowInvalidPassword();
        break;
      }
      if (ShowTextMessageBox(Str::WarningTitle, Str::ClearPasswordQuestion, MessageBoxType::YesNo) == Yes) return New;
    }
    return std::nullopt;
  }

  // Nothing after ESC.
  std::optional<PasswordText> Ask(EFI_STRING_ID Title) const {
    TuiPopupEdit Edit;
    Edit.SetMasked(true);
    Edit.Initialize(GetHiiString(Title), GetMaximum(ControlInfo.Question));
    if (!RunPopupEdit(Edit)) return std::nullopt;
    PasswordText Typed{Edit.Text()};
    FoldPasswordCase(ControlInfo, Typed);
    return Typed;
  }

  static void ShowInvalidPassword() { ShowTextMessageBox(Str::ErrorTitle, Str::InvalidPassword, MessageBoxType::Ok); }
};

}  // namespace

std::unique_ptr<TuiControl> CreatePasswordControl() { return std::make_unique<TuiPasswordControl>(); }

void OnPasswordChanged(const CONTROL_RECORD& Control, std::u16string_view Text) {
  if (!EFI_ERROR(ChangePassword(Control, Text))) return;
  ShowTextMessageBox(Str::ErrorTitle, GetPasswordRefusalMessage(Control), MessageBoxType::Ok);
}
