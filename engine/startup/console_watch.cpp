#include "engine/startup/console_watch.h"

#include <array>

#include "engine/boot_manager.h"
#include "engine/state.h"
#include "platform/protocols/console_control.h"
#include "platform/protocols/gui_pointer.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/event.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"

namespace {

enum ConsoleBit : uint32_t {
  GraphicsOutput = 1,
  ConsoleControl = 2,
  TextInput = 4,
  TextOutput = 8,
  Pointer = 16,
  NeededForPostScreen = GraphicsOutput | ConsoleControl | TextOutput,
};

struct PROTOCOL_NOTIFY_RECORD {
  EFI_GUID Protocol;
  ConsoleBit Bit;
  bool NeedsDevicePath = false;  // Passes over the console splitter's virtual device.
  EFI_EVENT Arrival = nullptr;
  void* Registration = nullptr;
};

std::array gWatchedProtocols{
    PROTOCOL_NOTIFY_RECORD{
        .Protocol = EFI_GRAPHICS_OUTPUT_PROTOCOL::Guid, .Bit = GraphicsOutput, .NeedsDevicePath = true},
    PROTOCOL_NOTIFY_RECORD{.Protocol = EFI_CONSOLE_CONTROL_PROTOCOL::Guid, .Bit = ConsoleControl},
    PROTOCOL_NOTIFY_RECORD{.Protocol = EFI_SIMPLE_TEXT_INPUT_PROTOCOL::Guid, .Bit = TextInput},
    PROTOCOL_NOTIFY_RECORD{.Protocol = EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL::Guid, .Bit = TextOutput},
    PROTOCOL_NOTIFY_RECORD{.Protocol = GUI_POINTER_PROTOCOL::Guid, .Bit = Pointer},
};
EFI_EVENT gGraphicsArrival;
uint32_t gConsoleProtocolsPresent;

EFI_HANDLE NextArrival(const PROTOCOL_NOTIFY_RECORD& Record) {
  while (true) {
    size_t Count = 0;
    EFI_HANDLE* Handles = nullptr;
    if (EFI_ERROR(gBS->LocateHandleBuffer(ByRegisterNotify, nullptr, Record.Registration, &Count, &Handles))) {
      return nullptr;
    }
    const PoolPtr<EFI_HANDLE> Owner{Handles};
    if (Count == 0) return nullptr;
    if (!Record.NeedsDevicePath || HasProtocol(*Handles, EFI_DEVICE_PATH_PROTOCOL::Guid)) return *Handles;
  }
}

void StartPostWhenReady() {
  if ((gConsoleProtocolsPresent & NeededForPostScreen) != NeededForPostScreen) return;
  if (!gConsoleControl) InitializePostScreen();
  if (gST->ConIn && !gPostHotKeysStarted) {
    StartPostHotKeyPolling();
    gPostHotKeysStarted = true;
  }
}

void EFIAPI OnConsoleProtocolInstalled(EFI_EVENT, void* Context) {
  const auto& Record = *static_cast<PROTOCOL_NOTIFY_RECORD*>(Context);
  if (gPostStatus >= PostStatus::Setup) return;
  const EFI_HANDLE Handle = NextArrival(Record);
  if (!Handle) return;
  if (Record.Bit == GraphicsOutput) gGraphicsOutput = HandleProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>(Handle);

  if (gConsoleProtocolsPresent & Record.Bit) return;
  // A keyboard that is not the console yet does not count; the next one is looked at again.
  if (Record.Bit != TextInput || gST->ConIn) gConsoleProtocolsPresent |= Record.Bit;
  StartPostWhenReady();
}

void EFIAPI OnGraphicsArrival(EFI_EVENT, void*) { OnGraphicsOutputInstalled(); }

}  // namespace

EFI_STATUS RegisterConsoleNotifications() {
  // The one registration that may not fail comes first, so there is nothing to undo.
  gGraphicsArrival = Event::OnProtocol(EFI_GRAPHICS_OUTPUT_PROTOCOL::Guid, OnGraphicsArrival).Release();
  if (!gGraphicsArrival) return EFI_OUT_OF_RESOURCES;
  for (auto& Record : gWatchedProtocols) {
    Record.Arrival =
        Event::OnProtocol(Record.Protocol, OnConsoleProtocolInstalled, &Record, &Record.Registration).Release();
  }
  return EFI_SUCCESS;
}

void HandlePresentConsoles() {
  for (const auto& Record : gWatchedProtocols) {
    if (Record.Arrival) gBS->SignalEvent(Record.Arrival);
  }
  gBS->SignalEvent(gGraphicsArrival);
}
