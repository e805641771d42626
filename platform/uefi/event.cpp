#include "platform/uefi/event.h"

namespace {

Event Create(uint32_t Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify, void* Context) {
  EFI_EVENT Created = nullptr;
  return EFI_ERROR(gBS->CreateEvent(Type, Tpl, Notify, Context, &Created)) ? Event{} : Event{Created};
}

}  // namespace

Event Event::CreateTimerEvent(EFI_TIMER_DELAY Type, uint64_t Time, EFI_EVENT_NOTIFY Notify, void* Context,
                              EFI_TPL Tpl) {
  Event Made = Create(EVT_TIMER | (Notify ? EVT_NOTIFY_SIGNAL : 0), Tpl, Notify, Context);
  if (Made && EFI_ERROR(Made.SetTimer(Type, Time))) Made.CloseEventAndNull();
  return Made;
}

Event Event::OnSignal(EFI_EVENT_NOTIFY Notify, void* Context, EFI_TPL Tpl) {
  return Create(EVT_NOTIFY_SIGNAL, Tpl, Notify, Context);
}

Event Event::OnGroup(const EFI_GUID& Group, EFI_EVENT_NOTIFY Notify, void* Context, EFI_TPL Tpl) {
  EFI_EVENT Created = nullptr;
  const EFI_STATUS Status = gBS->CreateEventEx(EVT_NOTIFY_SIGNAL, Tpl, Notify, Context, &Group, &Created);
  return EFI_ERROR(Status) ? Event{} : Event{Created};
}

Event Event::OnProtocol(const EFI_GUID& Protocol, EFI_EVENT_NOTIFY Notify, void* Context, void** Registration) {
  Event Made = OnSignal(Notify, Context);
  void* Unused = nullptr;
  if (Made && EFI_ERROR(gBS->RegisterProtocolNotify(&Protocol, Made.Get(), Registration ? Registration : &Unused)))
    Made.CloseEventAndNull();
  return Made;
}

void EFIAPI SetFlagOnEvent(EFI_EVENT, void* Flag) {
  if (Flag) *static_cast<volatile bool*>(Flag) = true;
}

EFI_STATUS SignalEventGroup(const EFI_GUID& Group) {
  EFI_EVENT Member = nullptr;
  const EFI_STATUS Status =
      gBS->CreateEventEx(EVT_NOTIFY_SIGNAL, TPL_CALLBACK, SetFlagOnEvent, nullptr, &Group, &Member);
  if (EFI_ERROR(Status)) return Status;
  gBS->SignalEvent(Member);
  gBS->CloseEvent(Member);
  return EFI_SUCCESS;
}

EFI_STATUS SignalNamedEvent(const EFI_GUID& Name) {
  EFI_HANDLE Handle = nullptr;
  if (!EFI_ERROR(gBS->InstallProtocolInterface(&Handle, &Name, EFI_NATIVE_INTERFACE, nullptr))) {
    gBS->UninstallProtocolInterface(Handle, &Name, nullptr);
  }
  return EFI_SUCCESS;
}

EFI_TPL CurrentTpl() {
  const EFI_TPL Level = gBS->RaiseTPL(TPL_HIGH_LEVEL);
  gBS->RestoreTPL(Level);
  return Level;
}
