// Events, timers and task priorities.
#include <algorithm>
#include <deque>
#include <list>
#include <optional>
#include <string>
#include <utility>

#include "tests/host/core/clock.h"
#include "tests/host/core/services.h"

namespace Host {
namespace {

constexpr Duration TimerUnit = 100ns;
constexpr Duration TimerTick = 10ms;  // The platform's timer interrupt.

// The record's address serves as the `EFI_EVENT`, so records live in a list, which does not move
// them.
struct EventRecord {
  uint32_t Type;
  EFI_TPL Tpl;
  EFI_EVENT_NOTIFY Notify;
  void* Context;
  std::optional<EFI_GUID> Group;
  bool Signalled = false;
  // Empty while no timer is set. A period of zero means that it fires once.
  std::optional<Duration> Due;
  Duration Period{};
};

struct Scheduler {
  std::list<EventRecord> Events;
  std::deque<EventRecord*> Pending;
  EFI_TPL Tpl = TPL_APPLICATION;
};
Scheduler& State() { return Instance<Scheduler>(); }

// Compares addresses without reading through the handle, so a closed or foreign event simply gives
// null.
EventRecord* Find(EFI_EVENT Event) {
  const auto Found = std::ranges::find(State().Events, Event, [](EventRecord& Record) -> void* { return &Record; });
  return Found == State().Events.end() ? nullptr : &*Found;
}

// Runs the waiting notifications above `Level`, highest first and oldest first among equals: with
// callback, notify, callback queued, the notify event goes first. The search starts afresh each
// time because a notification may queue or close events.
void DispatchAbove(EFI_TPL Level) {
  auto& Pending = State().Pending;
  for (;;) {
    const auto Next = std::ranges::max_element(Pending, {}, &EventRecord::Tpl);
    if (Next == Pending.end() || (*Next)->Tpl <= Level) break;
    EventRecord* Event = *Next;
    Pending.erase(Next);
    // For a wait event the flag stays, since its function sets it for `Check` to collect.
    if (Event->Type & EVT_NOTIFY_SIGNAL) Event->Signalled = false;
    State().Tpl = Event->Tpl;
    Event->Notify(Event, Event->Context);
  }
  State().Tpl = Level;
}

void Queue(EventRecord& Event) {
  // Signals that come before the notification has run merge into one call.
  if (std::ranges::count(State().Pending, &Event) == 0) State().Pending.push_back(&Event);
}

void Mark(EventRecord& Signalled) {
  for (EventRecord& Event : State().Events) {
    // Signalling one event signals its whole group. Without the test for a group, two events that
    // have none would compare equal.
    if (&Event != &Signalled && !(Event.Group && Event.Group == Signalled.Group)) continue;
    Event.Signalled = true;
    // Only queued here; running functions now could change the list under this loop. The callers
    // dispatch afterwards.
    if (Event.Type & EVT_NOTIFY_SIGNAL) Queue(Event);
  }
}

EFI_STATUS EFIAPI CreateEventEx(uint32_t Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify, void* Context,
                                const EFI_GUID* Group, EFI_EVENT* Event) {
  const bool Notifies = (Type & (EVT_NOTIFY_SIGNAL | EVT_NOTIFY_WAIT)) != 0;
  if (Notifies && (!Notify || Tpl <= TPL_APPLICATION || Tpl >= TPL_HIGH_LEVEL)) return EFI_INVALID_PARAMETER;
  EventRecord& Record = State().Events.emplace_back(EventRecord{Type, Tpl, Notify, Context});
  if (Type == EVT_SIGNAL_EXIT_BOOT_SERVICES) Record.Group = EFI_EVENT_GROUP_EXIT_BOOT_SERVICES;
  if (Group) Record.Group = *Group;
  *Event = &Record;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetTimer(EFI_EVENT Event, EFI_TIMER_DELAY Type, uint64_t Time) {
  EventRecord* Record = Find(Event);
  if (!Record || !(Record->Type & EVT_TIMER)) return EFI_INVALID_PARAMETER;
  // Zero means the next tick, which also keeps a periodic timer's period above zero. A time of
  // 50,000 units is 5 ms.
  const Duration Delay = Time == 0 ? TimerTick : static_cast<int64_t>(Time) * TimerUnit;
  Record->Due = Type == TimerCancel ? std::nullopt : std::optional{Clock().Now() + Delay};
  Record->Period = Type == TimerPeriodic ? Delay : Duration{};
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SignalEvent(EFI_EVENT Event) {
  EventRecord* Record = Find(Event);
  if (!Record) return EFI_INVALID_PARAMETER;
  Mark(*Record);
  DispatchAbove(State().Tpl);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI CloseEvent(EFI_EVENT Event) {
  if (!Event) return EFI_INVALID_PARAMETER;
  if (!Find(Event)) Misuse("closing an event that is not open");
  ForgetProtocolNotifications(Event);
  // The queue holds bare pointers, so the event must leave it before its record is destroyed.
  std::erase(State().Pending, Event);
  State().Events.remove_if([&](const EventRecord& Record) { return &Record == Event; });
  return EFI_SUCCESS;
}

// A wait event's function gets a chance to signal it before the answer. If the present priority is
// not below the event's, the function stays queued instead. Success uses the signal up.
EFI_STATUS Check(EFI_EVENT Event) {
  EventRecord* Record = Find(Event);
  if (!Record || (Record->Type & EVT_NOTIFY_SIGNAL)) return EFI_INVALID_PARAMETER;
  if (!Record->Signalled && (Record->Type & EVT_NOTIFY_WAIT)) {
    Queue(*Record);
    DispatchAbove(State().Tpl);
  }
  return std::exchange(Record->Signalled, false) ? EFI_SUCCESS : EFI_NOT_READY;
}

EFI_STATUS EFIAPI WaitForEvent(size_t Count, EFI_EVENT* Events, size_t* Index) {
  if (State().Tpl != TPL_APPLICATION) return EFI_UNSUPPORTED;
  if (Count == 0) return EFI_INVALID_PARAMETER;
  for (;; Clock().Advance(1ms)) {
    for (*Index = 0; *Index < Count; ++*Index) {
      // An error ends the wait as well, with `Index` at the event that caused it.
      if (const EFI_STATUS Status = Check(Events[*Index]); Status != EFI_NOT_READY) return Status;
    }
  }
}

}  // namespace

uint64_t NextTimerDue() {
  Duration Next = Duration::max();
  // With no timer set, the result is the largest duration and so does not shorten a step of the
  // clock.
  for (const EventRecord& Event : State().Events) Next = std::min(Next, Event.Due.value_or(Next));
  return static_cast<uint64_t>(Next.count());
}

void FireDueTimers() {
  const Duration Now = Clock().Now();
  for (EventRecord& Event : State().Events) {
    if (!Event.Due || *Event.Due > Now) continue;
    // The next period counts from now, so a late timer signals once and does not catch up.
    Event.Due = Event.Period > 0s ? std::optional{Now + Event.Period} : std::nullopt;
    Mark(Event);
  }
  DispatchAbove(State().Tpl);
}

EFI_TPL PresentTpl() { return State().Tpl; }

void RequireTplAtMost(EFI_TPL Limit, const char* ServiceName) {
  if (State().Tpl > Limit) Misuse((std::string{ServiceName} + " at too high a task priority").c_str());
}

void AddEventServices(EFI_BOOT_SERVICES& Table) {
  Table.RaiseTPL = Service<[](EFI_TPL Level) {
    RequireTplAtMost(Level, "RaiseTPL");
    return std::exchange(State().Tpl, Level);
  }>;
  Table.RestoreTPL = Service<[](EFI_TPL Level) {
    if (State().Tpl < Level) Misuse("RestoreTPL to a higher priority");
    // Notifications held back by the raised priority run here, before the caller goes on.
    DispatchAbove(Level);
  }>;
  Table.CreateEventEx = CreateEventEx;
  Table.CreateEvent = Service<[](uint32_t Type, EFI_TPL Tpl, EFI_EVENT_NOTIFY Notify, void* Context, EFI_EVENT* Event) {
    return CreateEventEx(Type, Tpl, Notify, Context, nullptr, Event);
  }>;
  Table.SetTimer = SetTimer;
  Table.SignalEvent = SignalEvent;
  Table.CloseEvent = CloseEvent;
  Table.WaitForEvent = WaitForEvent;
  Table.CheckEvent = Service<[](EFI_EVENT Event) {
    const EFI_STATUS Status = Check(Event);
    // An empty poll costs time; otherwise a loop that only polls would never see its timer fall
    // due.
    if (Status == EFI_NOT_READY) Clock().AdvanceForEmptyPoll();
    return Status;
  }>;
  Table.Stall = Service<[](size_t Microseconds) {
    Clock().Advance(std::chrono::microseconds{Microseconds});
    return EFI_SUCCESS;
  }>;
}

}  // namespace Host
