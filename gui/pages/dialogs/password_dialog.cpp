#include "gui/pages/dialogs/password_dialog.h"

#include "boot/security/password_questions.h"
#include "engine/forms/opcodes.h"
#include "engine/questions/callbacks.h"
#include "engine/questions/values.h"
#include "gui/pages/dialogs/confirm_box.h"
#include "gui/pages/screens/page_bodies.h"
#include "gui/pages/styles.h"
#include "resources/string_ids.h"

namespace {

using enum LAYOUT_TYPE;

enum : NodeId { CurrentLabel = 1, CurrentField, NewField, ConfirmField };

enum class PASSWORD_RESULT { Stored, ClearRequested, Invalid, WrongCurrent, Refused };

// The texts are kept here alone. The edit boxes, whose memory nobody wipes, get only this in place of each character.
constexpr char16_t StandIn = u'*';

struct PasswordEntry {
  explicit PasswordEntry(const CONTROL_RECORD& Control)
      : Question(Control),
        Current(GetMaximum(Control.Question)),
        New(Current.MaxLength()),
        Confirm(Current.MaxLength()) {}

  PasswordText& TextOf(const PAGE_NODE& Field) {
    return Field.Id == CurrentField ? Current : Field.Id == NewField ? New : Confirm;
  }

  const CONTROL_RECORD Question;
  PasswordText Current;
  PasswordText New;
  PasswordText Confirm;
};

NodeRef gPasswordDialogTree;
std::optional<PasswordEntry> gEntry;  // From the first opening until setup ends.

void ClearPasswordFields() {
  for (PasswordText* Text : {&gEntry->Current, &gEntry->New, &gEntry->Confirm}) Text->Clear();
}

// A character that the prompts during POST do not take would lock its owner out.
void AppendPasswordKey(PAGE_NODE& Field, ControlEvent& Key) {
  PasswordText& Text = gEntry->TextOf(Field);
  if (Key.Action == InputAction::Backspace) return Text.RemoveLast();
  const bool Allowed = IsPasswordEncoded(gEntry->Question) ? IsPasswordCharacter(Key.Character) : Key.Character >= u' ';
  Key.Character = Allowed && Text.Append(Key.Character) ? StandIn : RejectedCharacter;
}

PASSWORD_RESULT Store(std::u16string_view Text) {
  return EFI_ERROR(ChangePassword(gEntry->Question, Text)) ? PASSWORD_RESULT::Refused : PASSWORD_RESULT::Stored;
}

PASSWORD_RESULT ValidatePasswordDialog() {
  auto& [Question, Current, New, Confirm] = *gEntry;
  for (PasswordText* Text : {&Current, &New, &Confirm}) FoldPasswordCase(Question, *Text);

  if (IsPasswordSet(Question)) {
    if (Current.IsEmpty()) return PASSWORD_RESULT::Invalid;
    if (!CheckOldPassword(Question, Current.View())) return PASSWORD_RESULT::WrongCurrent;
    if (New.IsEmpty() && Confirm.IsEmpty() && !IsDrivePassword(Question)) return PASSWORD_RESULT::ClearRequested;
  }
  if (New.View() != Confirm.View() || !IsPasswordLengthAllowed(Question, New.Length())) return PASSWORD_RESULT::Invalid;
  return Store(New.View());
}

void ShowPasswordDialog();
void ShowResult(PASSWORD_RESULT Result);

void ClearPassword() { ShowResult(Store({})); }

void ShowResult(PASSWORD_RESULT Result) {
  using enum PASSWORD_RESULT;
  switch (Result) {
    case Stored: ShowCurrentPage(); return RefreshAfterChange();
    case ClearRequested:
      return ShowConfirmBox(Str::WarningTitle, Str::ClearPasswordQuestion, {ClearPassword, ShowPasswordDialog});
    case Invalid: return ShowConfirmBox(Str::ErrorTitle, Str::InvalidPassword, {ShowPasswordDialog});
    case WrongCurrent: return ShowConfirmBox(Str::ErrorTitle, Str::WrongCurrentPassword, {ShowPasswordDialog});
    case Refused: RefreshAfterChange(); return ShowNotice(Str::ErrorTitle, GetPasswordRefusalMessage(gEntry->Question));
  }
}

void PasswordDialogOk() {
  const PASSWORD_RESULT Result = ValidatePasswordDialog();
  ClearPasswordFields();
  ShowResult(Result);
}

void PasswordDialogCancel() {
  ClearPasswordFields();
  ShowCurrentPage();
}

// It swallows the hot keys: one could lead away, even into a boot, with a password half typed.
constexpr ITEM_TYPE ItemPasswordDialog{
    .OnCancel = PasswordDialogCancel, .OnKey = [](PAGE_NODE&, ControlEvent&) {}, .PutsInputPanelAway = true};

constexpr ITEM_TYPE ItemPasswordField{
    .GetValue = [](PAGE_NODE& Field) -> ControlValue {
      return std::u16string(gEntry->TextOf(Field).Length(), StandIn);
    },
    .GetFormat = [](PAGE_NODE& Field) -> ControlFormat {
      return LENGTH_RANGE{.MaxLength = static_cast<uint16_t>(gEntry->TextOf(Field).MaxLength())};
    },
    .OnKey = AppendPasswordKey,
};

constexpr NODE_PROPERTY FieldLabel[] = {Prop::X(224), Prop::Width(256), Prop::Height(Theme::FieldHeight),
                                        Prop::FontSize(Theme::BodyFontSize), Prop::AlignY(Alignment::Centre)};

// clang-format off
constexpr LAYOUT_ROW PasswordRows[] = {
    {.Layout = Label, .Box = {224, 244, 576}, .Look = Styles::DialogTitle, .Text = Str::EnterPassword},
    {.Id = CurrentLabel, .Layout = Label, .Box = {.Y = 328}, .Look = FieldLabel, .Text = Str::EnterCurrentPassword},
    {.Id = CurrentField, .Layout = EditBox, .Box = {488, 328, 312}, .Look = Styles::EditField, .ValueType = VALUE_PASSWORD,
     .Type = &ItemPasswordField},
    {.Layout = Label, .Box = {.Y = 376}, .Look = FieldLabel, .Text = Str::CreateNewPassword},
    {.Id = NewField, .Layout = EditBox, .Box = {488, 376, 312}, .Look = Styles::EditField, .ValueType = VALUE_PASSWORD,
     .Type = &ItemPasswordField},
    {.Layout = Label, .Box = {.Y = 424}, .Look = FieldLabel, .Text = Str::ConfirmNewPassword},
    {.Id = ConfirmField, .Layout = EditBox, .Box = {488, 424, 312}, .Look = Styles::EditField, .ValueType = VALUE_PASSWORD,
     .Type = &ItemPasswordField},
    {.Layout = Button, .Box = {530, 526}, .Look = Styles::Button, .Text = Str::Ok, .Handler = PasswordDialogOk},
    {.Layout = Button, .Box = {670, 526}, .Look = Styles::Button, .Text = Str::Cancel, .Handler = PasswordDialogCancel},
};
// clang-format on

PAGE_NODE& BuildPasswordDialogTree() {
  return BuildDialog(gPasswordDialogTree, {.Type = &ItemPasswordDialog}, PasswordRows);
}

// Without a password in place, there is no current one to ask for. The field to start in comes back.
PAGE_NODE* PreparePasswordDialog(PAGE_NODE& Box) {
  if (IsPasswordSet(gEntry->Question)) return FindNodeById(&Box, CurrentField);
  for (const NodeId Part : {CurrentLabel, CurrentField}) FreeNodeTree(FindNodeById(&Box, Part));
  return FindNodeById(&Box, NewField);
}

void ShowPasswordDialog() {
  PAGE_NODE& Box = BuildPasswordDialogTree();
  ShowPage(&Box, PreparePasswordDialog(Box));
}

}  // namespace

void OpenPasswordDialog(const CONTROL_RECORD& Question) {
  gEntry.emplace(Question);
  AtSetupExit([] { gEntry.reset(); });
  // The owning driver learns that the question is being opened.
  SaveControlValue(&Question);
  if (Question.IsInteractive()) CallQuestionCallback(Question, EFI_BROWSER_ACTION_CHANGING);
  ShowPasswordDialog();
}
