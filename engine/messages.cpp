#include "engine/messages.h"

#include <optional>

#include "engine/strings/strings.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/protocol.h"

namespace {

// The button that was chosen, counted from the left; none without a post manager.
std::optional<uint8_t> ShowEngineBox(EFI_STRING_ID Title, const std::u16string& Message, uint8_t BoxType) {
  const auto* PostManager = LocateProtocol<POST_MANAGER_PROTOCOL>();
  if (!PostManager) return std::nullopt;
  uint8_t Button = 0;
  PostManager->ShowPostMessageBox(GetHiiString(Title).c_str(), Message.c_str(), BoxType, &Button);
  return Button;
}

}  // namespace

bool ShowEngineMessage(EFI_STRING_ID Title, const std::u16string& Message) {
  return ShowEngineBox(Title, Message, MessageBoxType::Ok).has_value();
}

bool AskEngineQuestion(EFI_STRING_ID Title, const std::u16string& Message) {
  constexpr uint8_t Yes = 0;
  return ShowEngineBox(Title, Message, MessageBoxType::YesNo) == Yes;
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
