#include "engine/messages.h"

#include "engine/strings/strings.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/protocol.h"

bool ShowEngineMessage(EFI_STRING_ID Title, const std::u16string& Message) {
  const auto* PostManager = LocateProtocol<POST_MANAGER_PROTOCOL>();
  if (!PostManager) return false;
  uint8_t Button = 0;
  PostManager->ShowPostMessageBox(GetHiiString(Title).c_str(), Message.c_str(), MessageBoxType::Ok, &Button);
  return true;
}

void ShowUnrecoverableError(const char16_t* Message) {
  constexpr size_t Seconds = 20;
  const auto* PostManager = LocateProtocol<POST_MANAGER_PROTOCOL>();
  EFI_EVENT Timer = nullptr;  // It closes itself with the box.
  if (PostManager && PostManager->ShowPostInfoBox(u" Unrecoverable Error", Message, Seconds, &Timer) == EFI_SUCCESS) {
    return;
  }
  if (gST->ConOut) gST->ConOut->OutputString(gST->ConOut, Message);
}
