// The post-manager protocol's table. It is writable: the graphical setup puts its own dialogs in while it runs.
#include "platform/protocols/post_manager.h"

#include "boot/dialogs/post_dialogs.h"
#include "boot/logo/logo.h"
#include "boot/logo/progress_bar.h"
#include "boot/post/display_override.h"
#include "boot/post/message_window.h"
#include "boot/post/post_flow.h"
#include "boot/post/post_screen.h"
#include "boot/post/post_state.h"
#include "engine/boot_manager.h"
#include "engine/state.h"

namespace {

uint32_t EFIAPI GetPostStatus(void* First, void* Second, void* Third, void* Fourth) {
  if (gPostFlags.OverrideOwnsStatus) {
    if (const auto* Override = LocatePostDisplayOverride())
      return Override->GetPostStatus(First, Second, Third, Fourth);
  }
  return static_cast<uint32_t>(gPostStatus);
}

}  // namespace

POST_MANAGER_PROTOCOL gPostManager{
    .RunPostBootFlow = RunPostBootFlow,
    .DisplayPostMessage = DisplayPostMessage,
    .DisplayPostText = DisplayPostText,
    .DrawPostGraphicsText = DrawPostGraphicsText,
    .ShowPostMessageBox = ShowPostMessageBox,
    .SwitchToPostScreen = SwitchToPostScreen,
    .SetPostCursor = SetPostCursor,
    .GetPostCursor = GetPostCursor,
    .StartPostProgressBar = StartPostProgressBar,
    .StepPostProgressBar = StepPostProgressBar,
    .GetPostStatus = GetPostStatus,
    .ShowPostInfoBox = ShowPostInfoBox,
    .SetPostTextAttribute = SetPostTextAttribute,
    .ShowPostPopupMenu = ShowPostPopupMenu,
    .ShowPostMessageBoxEx = ShowPostMessageBoxEx,
    .ShowPostProgressBox = ShowPostProgressBox,
    .GetPostTextAttribute = GetPostTextAttribute,
    .ShowPostInputBox = ShowPostInputBox,
};
