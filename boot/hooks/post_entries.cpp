#include "boot/hooks/post_entries.h"

#include <utility>

#include "boot/post/boot_flow.h"
#include "boot/post/message_window.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/boot/boot_events.h"
#include "platform/protocols/boot/pending_reset.h"
#include "platform/protocols/boot/platform_key_poll.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/event.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/variable.h"

namespace {

constexpr NvramVariable SupportedIndicationsVariable{u"OsIndicationsSupported", EFI_GLOBAL_VARIABLE,
                                                     VariableAccess::VolatileRuntime};
constexpr uint64_t BootToFirmwareUi = 0x01;

Event gKeyboardArrival;

void HandleOsIndications() {
  // An operating system that cannot learn that we take the request should not make it.
  if (EFI_ERROR(SupportedIndicationsVariable.WriteValue(BootToFirmwareUi))) return;

  NvramVariable Indications{u"OsIndications", EFI_GLOBAL_VARIABLE};
  uint32_t Attributes = 0;
  const auto Stored = Indications.Read(&Attributes);
  if (!Stored) {
    Indications.WriteValue(uint64_t{0});
    return;
  }
  const uint64_t Requests = ByteReader{*Stored}.Uint(std::min(Stored->size(), sizeof Requests));
  if (!(Requests & BootToFirmwareUi)) return;
  StoreBootFlow(BootFlow::FirmwareUi);
  Indications.Attributes = Attributes;
  Indications.WriteValue(Requests & ~BootToFirmwareUi);
}

void EFIAPI SignalConsoleInReadyWhenPresent(EFI_EVENT, void*) {
  if (!gST->ConIn) return;
  gKeyboardArrival.CloseEventAndNull();
  SignalEventGroup(BootEvent::ConsoleInReady);
}

}  // namespace

void InitPostMessageWindow() {
  ResetPostWindow();
  HandleOsIndications();
}

void HonourPendingReset() {
  auto* Reset = LocateProtocol<PENDING_RESET_PROTOCOL>();
  if (!Reset || !std::exchange(Reset->Pending, 0)) return;
  gRT->ResetSystem(static_cast<EFI_RESET_TYPE>(Reset->ResetType), EFI_SUCCESS, 0, nullptr);
  Hardware::Halt();
}

void SignalConsoleInReady() {
  if (gST->ConIn) return SignalConsoleInReadyWhenPresent(nullptr, nullptr);
  gKeyboardArrival = Event::OnProtocol(EFI_SIMPLE_TEXT_INPUT_PROTOCOL::Guid, SignalConsoleInReadyWhenPresent);
}

void PollPlatformKeys(EFI_EVENT, void*) {
  if (auto* Board = LocateProtocol<PLATFORM_KEY_POLL_PROTOCOL>()) Board->Poll(Board, 0);
}
