// Events that close themselves, and scoped task priorities.
#pragma once

#include <memory>

#include "platform/uefi/services.h"

// Timers count in units of 100 ns.
constexpr uint64_t TimerMilliseconds(uint64_t Count) { return Count * 10'000; }
constexpr uint64_t TimerSeconds(uint64_t Count) { return TimerMilliseconds(Count * 1000); }

// Every factory returns an empty event when the firmware refuses.
class Event {
 public:
  // Without a notify function the timer is polled with Fired().
  static Event CreateTimerEvent(EFI_TIMER_DELAY Type, uint64_t Time, EFI_EVENT_NOTIFY Notify = nullptr,
                                void* Context = nullptr, EFI_TPL Tpl = TPL_CALLBACK);
  static Event OnSignal(EFI_EVENT_NOTIFY Notify, void* Context = nullptr, EFI_TPL Tpl = TPL_CALLBACK);
  static Event OnGroup(const EFI_GUID& Group, EFI_EVENT_NOTIFY Notify, void* Context = nullptr,
                       EFI_TPL Tpl = TPL_CALLBACK);
  // Notifies at every later installation of the protocol.
  static Event OnProtocol(const EFI_GUID& Protocol, EFI_EVENT_NOTIFY Notify, void* Context = nullptr,
                          void** Registration = nullptr);

  Event() = default;
  explicit Event(EFI_EVENT Created) : mEvent{Created} {}

  explicit operator bool() const { return mEvent != nullptr; }
  EFI_EVENT Get() const { return mEvent.get(); }
  void CloseEventAndNull() { mEvent.reset(); }
  EFI_EVENT Release() { return mEvent.release(); }  // For an event that stays as long as the image.

  void Signal() const { gBS->SignalEvent(Get()); }
  bool Fired() const { return mEvent && gBS->CheckEvent(Get()) == EFI_SUCCESS; }
  EFI_STATUS SetTimer(EFI_TIMER_DELAY Type, uint64_t Time) const { return gBS->SetTimer(Get(), Type, Time); }

 private:
  struct Closer {
    void operator()(EFI_EVENT Open) const { gBS->CloseEvent(Open); }
  };
  std::unique_ptr<void, Closer> mEvent;
};

// A notify function that sets the bool its context points to.
void EFIAPI SetFlagOnEvent(EFI_EVENT Signalled, void* Flag);

// Signals every member of an event group. An error when no member could be made to signal it with.
EFI_STATUS SignalEventGroup(const EFI_GUID& Group);

// Tells other drivers that a step happened, by installing a marker protocol and taking it away again.
EFI_STATUS SignalNamedEvent(const EFI_GUID& Name);

EFI_TPL CurrentTpl();

class RaisedTpl {
 public:
  explicit RaisedTpl(EFI_TPL Level) : mPrevious{gBS->RaiseTPL(Level)} {}
  RaisedTpl(const RaisedTpl&) = delete;
  RaisedTpl& operator=(const RaisedTpl&) = delete;
  ~RaisedTpl() { gBS->RestoreTPL(mPrevious); }

 private:
  EFI_TPL mPrevious;
};

// Runs a scope at TPL_APPLICATION, whatever the caller's priority was.
class LoweredTpl {
 public:
  LoweredTpl() : mPrevious{gBS->RaiseTPL(TPL_HIGH_LEVEL)} { gBS->RestoreTPL(TPL_APPLICATION); }
  LoweredTpl(const LoweredTpl&) = delete;
  LoweredTpl& operator=(const LoweredTpl&) = delete;
  ~LoweredTpl() { gBS->RaiseTPL(mPrevious); }

 private:
  EFI_TPL mPrevious;
};
