#include "gui/pages/dialogs/message_box.h"

#include "engine/strings/strings.h"
#include "gui/pages/dialogs/confirm_box.h"
#include "gui/pages/screens/page_bodies.h"

namespace {

// 0 when the user confirmed, else 1.
uint32_t gMessageBoxResult = 1;

// What the answer changed shows when the page comes back. A page that ends with the question that deletes boot or
// driver options is left as it is.
void Confirm() {
  gMessageBoxResult = 0;
  CloseDialog();
  if (!gDeleteOptionPage) RefreshPageRows(gCurrentPageTree);
}

}  // namespace

bool RunMessageBox(std::u16string Title, std::u16string Message, uint8_t BoxType) {
  const uint8_t Buttons = BoxType & MessageBoxType::ButtonMask;
  RunDialog(BuildConfirmBoxTree(std::move(Title), std::move(Message), Buttons, {Confirm, CloseDialog}));
  // Taking the answer away keeps it from counting for a box that this one has interrupted.
  return std::exchange(gMessageBoxResult, 1) == 0;
}

bool GuiMessageBoxIds(EFI_STRING_ID Title, EFI_STRING_ID Message, uint8_t BoxType) {
  return GuiMessageBoxIdText(Title, GetHiiString(Message), BoxType);
}

bool GuiMessageBoxIdText(EFI_STRING_ID Title, std::u16string Message, uint8_t BoxType) {
  return RunMessageBox(GetHiiString(Title), std::move(Message), BoxType);
}

EFI_STATUS EFIAPI GuiMessageBox(const char16_t* Title, const char16_t* Message, uint8_t BoxType, uint8_t* Result) {
  const bool Confirmed = RunMessageBox(Title ? Title : u"", Message ? Message : u"", BoxType);
  if (Result) *Result = Confirmed ? 0 : 1;
  return EFI_SUCCESS;
}
