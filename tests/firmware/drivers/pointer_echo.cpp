// Traces every change that the graphical pointer protocol reports.
#include <tuple>

#include "platform/protocols/gui_pointer.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"

namespace {

EFI_STATUS EFIAPI EchoPointer() {
  auto* const Pointer = LocateProtocol<GUI_POINTER_PROTOCOL>();
  if (!Pointer) return EFI_NOT_FOUND;
  Pointer->SetRange(Pointer, 0, 0, 1024, 768);
  Pointer->SetMode(Pointer, PointerMode::Graphics);
  for (std::tuple<int32_t, int32_t, PointerButton> Last, Now;; Last = Now) {
    auto& [X, Y, Button] = Now;
    Pointer->Poll(Pointer, nullptr, nullptr, nullptr);
    Pointer->GetPosition(Pointer, &X, &Y, nullptr);
    Pointer->GetButton(Pointer, &Button);
    if (Now != Last) Trace("pointer: %d %d %u", X, Y, static_cast<uint32_t>(Button));
    gBS->Stall(1000);
  }
}

// The board writes its summary of the machine as POST messages.
EFI_STATUS EFIAPI IgnoreMessage(const char16_t*) { return EFI_SUCCESS; }

POST_MANAGER_PROTOCOL gPostManager{.RunPostBootFlow = EchoPointer, .DisplayPostMessage = IgnoreMessage};

}  // namespace

// Stands in for the setup driver, which the board calls once its devices are connected.
EFI_STATUS TestMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) { return InstallOnNewHandle(gPostManager); }
