// The handle database and the driver model.
#include <algorithm>
#include <cstring>
#include <deque>
#include <list>

#include "platform/uefi/event.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/image.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"
#include "tests/host/core/services.h"

namespace Host {
namespace {

// One protocol on one handle. A handle has no record of its own: it exists as long as some entry
// names it.
struct Installation {
  EFI_HANDLE Handle;
  EFI_GUID Guid;
  void* Interface;
  // Holds only opens by a driver or for a child controller; `Open` leaves the others out.
  std::vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> Users;
};

// Its address is the key handed to the caller, so it must stay in place while registered.
struct Registration {
  EFI_GUID Guid;
  EFI_EVENT Event;
  std::deque<EFI_HANDLE> Unseen;  // Starts with the handles that had the protocol already, as in real firmware.
};

struct Database {
  std::list<Installation> Installations;
  std::list<Registration> Registrations;
  uintptr_t LastHandle = 0x1000;  // Handles are numbers that are never reused, so a stale one is simply unknown.
};
Database& State() { return Instance<Database>(); }

// `Install` refuses a second entry for the same handle and GUID, so the first match is the only
// one.
Installation* Find(EFI_HANDLE Handle, const EFI_GUID& Guid) {
  for (Installation& Entry : State().Installations) {
    if (Entry.Handle == Handle && Entry.Guid == Guid) return &Entry;
  }
  return nullptr;
}

bool Exists(EFI_HANDLE Handle) { return std::ranges::count(State().Installations, Handle, &Installation::Handle) > 0; }

void Announce(EFI_HANDLE Handle, const EFI_GUID& Guid) {
  // Holds back notifications up to this level until each matching registration has the handle. The
  // maximum is needed because `RaiseTPL` rejects a level below the present one.
  const RaisedTpl Together{std::max(PresentTpl(), TPL_NOTIFY)};
  for (Registration& Waiting : State().Registrations) {
    if (Waiting.Guid != Guid) continue;
    Waiting.Unseen.push_back(Handle);
    gBS->SignalEvent(Waiting.Event);
  }
}

EFI_STATUS EFIAPI Install(EFI_HANDLE* Handle, const EFI_GUID* Guid, EFI_INTERFACE_TYPE, void* Interface) {
  // A null handle asks for a new one. A given handle must exist and must not have this protocol
  // yet.
  if (*Handle && (!Exists(*Handle) || Find(*Handle, *Guid))) return EFI_INVALID_PARAMETER;
  if (!*Handle) *Handle = reinterpret_cast<EFI_HANDLE>(State().LastHandle += 16);
  // Stored before it is announced, so that a notified function can already find it.
  State().Installations.push_back({*Handle, *Guid, Interface});
  Announce(*Handle, *Guid);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Uninstall(EFI_HANDLE Handle, const EFI_GUID* Guid, void* Interface) {
  const Installation* Entry = Find(Handle, *Guid);
  if (!Entry || Entry->Interface != Interface) return EFI_NOT_FOUND;
  // `Locate` looks up the entry of an unseen handle and reads through it, so a removed protocol
  // has to leave these queues too.
  for (Registration& Waiting : State().Registrations) {
    if (Waiting.Guid == *Guid) std::erase(Waiting.Unseen, Handle);
  }
  State().Installations.remove_if([&](const Installation& Other) { return &Other == Entry; });
  return EFI_SUCCESS;
}

// Swaps the interface in place, so recorded users stay. The handle is announced again, as if newly
// installed.
EFI_STATUS EFIAPI Reinstall(EFI_HANDLE Handle, const EFI_GUID* Guid, void* Old, void* New) {
  Installation* Entry = Find(Handle, *Guid);
  if (!Entry || Entry->Interface != Old) return EFI_NOT_FOUND;
  Entry->Interface = New;
  Announce(Handle, *Guid);
  return EFI_SUCCESS;
}

// Applies an operation to each (GUID, interface) pair of a variable argument list, up to the first failure.
template <typename Operation>
[[gnu::no_sanitize_address]] EFI_STATUS ForEachPair(__builtin_ms_va_list Pairs, Operation Apply) {
  // In the Microsoft x64 convention a variable argument list is a row of 8-byte slots, so it reads
  // as an array: GUID, interface, GUID, interface, and a null at the end.
  auto* const* Word = reinterpret_cast<void* const*>(Pairs);
  EFI_STATUS Status = EFI_SUCCESS;
  for (; *Word && !EFI_ERROR(Status); Word += 2) Status = Apply(static_cast<const EFI_GUID*>(Word[0]), Word[1]);
  return Status;
}

EFI_STATUS EFIAPI InstallMultiple(EFI_HANDLE* Handle, ...) {
  // Notifications wait until the whole list is processed, so a notified function sees the handle
  // with its protocols together, not just the first.
  const RaisedTpl Together{TPL_NOTIFY};
  __builtin_ms_va_list Pairs;
  __builtin_ms_va_start(Pairs, Handle);
  return ForEachPair(Pairs, [&](const EFI_GUID* Guid, void* Interface) {
    return Install(Handle, Guid, EFI_NATIVE_INTERFACE, Interface);
  });
}

EFI_STATUS EFIAPI UninstallMultiple(EFI_HANDLE Handle, ...) {
  __builtin_ms_va_list Pairs;
  __builtin_ms_va_start(Pairs, Handle);
  return ForEachPair(Pairs, [&](const EFI_GUID* Guid, void* Interface) { return Uninstall(Handle, Guid, Interface); });
}

EFI_STATUS EFIAPI Open(EFI_HANDLE Handle, const EFI_GUID* Guid, void** Interface, EFI_HANDLE Agent,
                       EFI_HANDLE Controller, uint32_t Attributes) {
  RequireTplAtMost(TPL_NOTIFY, "a protocol look-up");
  Installation* Entry = Find(Handle, *Guid);
  // `Interface` may be null when the caller only asks whether the protocol is there.
  if (Interface) *Interface = Entry ? Entry->Interface : nullptr;
  // Tells a known handle that lacks the protocol from a handle that does not exist.
  if (!Entry) return Exists(Handle) ? EFI_UNSUPPORTED : EFI_INVALID_PARAMETER;
  for (const auto& User : Entry->Users) {
    // Two opens conflict only if both are by a driver. The same agent learns that it has already
    // started; another one is refused.
    if (User.Attributes & Attributes & EFI_OPEN_PROTOCOL_BY_DRIVER)
      return User.AgentHandle == Agent ? EFI_ALREADY_STARTED : EFI_ACCESS_DENIED;
  }
  // `Disconnect` finds a controller's drivers through these entries.
  if (Attributes & (EFI_OPEN_PROTOCOL_BY_DRIVER | EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER))
    Entry->Users.push_back({Agent, Controller, Attributes, 1});
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Close(EFI_HANDLE Handle, const EFI_GUID* Guid, EFI_HANDLE Agent, EFI_HANDLE Controller) {
  Installation* Entry = Find(Handle, *Guid);
  if (!Entry) return EFI_NOT_FOUND;
  // Removes each entry of this agent and controller. Having none to remove still counts as
  // success.
  std::erase_if(Entry->Users,
                [&](const auto& User) { return User.AgentHandle == Agent && User.ControllerHandle == Controller; });
  return EFI_SUCCESS;
}

// Copies the items into pool memory, which then belongs to the caller.
template <typename T>
EFI_STATUS ReturnInPool(const std::vector<T>& Items, T** Buffer, size_t* Count) {
  *Buffer = static_cast<T*>(AllocateZeroPool(Items.size() * sizeof(T)));
  if (!*Buffer) return EFI_OUT_OF_RESOURCES;
  std::ranges::copy(Items, *Buffer);
  *Count = Items.size();
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ListUsers(EFI_HANDLE Handle, const EFI_GUID* Guid, EFI_OPEN_PROTOCOL_INFORMATION_ENTRY** Users,
                            size_t* Count) {
  const Installation* Entry = Find(Handle, *Guid);
  return Entry ? ReturnInPool(Entry->Users, Users, Count) : EFI_NOT_FOUND;
}

EFI_STATUS EFIAPI ListProtocols(EFI_HANDLE Handle, EFI_GUID*** Protocols, size_t* Count) {
  std::vector<EFI_GUID*> Guids;
  for (Installation& Entry : State().Installations) {
    // The array is a copy, but its pointers lead into the database and hold only while the
    // protocols stay installed.
    if (Entry.Handle == Handle) Guids.push_back(&Entry.Guid);
  }
  return Guids.empty() ? EFI_INVALID_PARAMETER : ReturnInPool(Guids, Protocols, Count);
}

// A search by registration takes one handle off that registration's queue, so callers repeat it
// until nothing is found. The other searches change nothing.
std::vector<EFI_HANDLE> Search(EFI_LOCATE_SEARCH_TYPE Type, const EFI_GUID* Guid, void* Key) {
  std::vector<EFI_HANDLE> Handles;
  if (Type == ByRegisterNotify) {
    for (Registration& Waiting : State().Registrations) {
      // The key is only compared, so one whose registration is gone matches nothing.
      if (&Waiting != Key || Waiting.Unseen.empty()) continue;
      Handles.push_back(Waiting.Unseen.front());
      Waiting.Unseen.pop_front();
    }
    return Handles;
  }
  for (const Installation& Entry : State().Installations) {
    // A handle has one entry per protocol, so listing all handles must drop repeats. A search by
    // GUID cannot meet the same handle twice.
    if (Type == AllHandles ? std::ranges::count(Handles, Entry.Handle) == 0 : Entry.Guid == *Guid)
      Handles.push_back(Entry.Handle);
  }
  return Handles;
}

EFI_STATUS EFIAPI LocateHandle(EFI_LOCATE_SEARCH_TYPE Type, const EFI_GUID* Guid, void* Key, size_t* Size,
                               EFI_HANDLE* Buffer) {
  const auto Handles = Search(Type, Guid, Key);
  if (Handles.empty()) return EFI_NOT_FOUND;
  const size_t Needed = ElementBytes(Handles).size();
  // Stores the needed size and compares the old one. For three handles, a caller with 16 bytes
  // gets 24 back and must retry.
  if (std::exchange(*Size, Needed) < Needed) return EFI_BUFFER_TOO_SMALL;
  std::ranges::copy(Handles, Buffer);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI LocateHandleBuffer(EFI_LOCATE_SEARCH_TYPE Type, const EFI_GUID* Guid, void* Key, size_t* Count,
                                     EFI_HANDLE** Buffer) {
  *Count = 0;
  *Buffer = nullptr;
  const auto Handles = Search(Type, Guid, Key);
  return Handles.empty() ? EFI_NOT_FOUND : ReturnInPool(Handles, Buffer, Count);
}

EFI_STATUS EFIAPI Locate(const EFI_GUID* Guid, void* Key, void** Interface) {
  RequireTplAtMost(TPL_NOTIFY, "LocateProtocol");
  // With a key, this gives the next handle the registration has not seen; without one, the
  // earliest installation still present.
  const auto Handles = Search(Key ? ByRegisterNotify : ByProtocol, Guid, Key);
  *Interface = Handles.empty() ? nullptr : Find(Handles.front(), *Guid)->Interface;
  return Handles.empty() ? EFI_NOT_FOUND : EFI_SUCCESS;
}

// Picks the device whose own path is the longest prefix of the wanted one, and moves `Path` on to
// what remains.
EFI_STATUS EFIAPI LocateByPath(const EFI_GUID* Guid, const EFI_DEVICE_PATH_PROTOCOL** Path, EFI_HANDLE* Device) {
  const ByteSpan Wanted = DevicePathBytes(*Path);
  size_t Longest = 0;
  for (EFI_HANDLE Handle : Search(ByProtocol, Guid, nullptr)) {
    const ByteSpan Own = DevicePathOf(Handle);
    // An empty path is passed over, and among equally long ones the first stays.
    if (Own.size() <= Longest || !DevicePathStartsWith(Wanted, Own)) continue;
    Longest = Own.size();
    *Device = Handle;
  }
  // A device's own length includes its 4-byte end node, which is not part of the match. With an
  // own path of 22 bytes, the rest of the wanted path starts at byte 18.
  if (Longest == 0) return EFI_NOT_FOUND;
  *Path = AsDevicePath(Wanted.subspan(Longest - sizeof(EFI_DEVICE_PATH_PROTOCOL)));
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Register(const EFI_GUID* Guid, EFI_EVENT Event, void** Key) {
  // Handles already present are queued without signalling the event, so the caller has to search
  // once by itself after registering.
  const auto Present = Search(ByProtocol, Guid, nullptr);
  *Key = &State().Registrations.emplace_back(Registration{*Guid, Event, {Present.begin(), Present.end()}});
  return EFI_SUCCESS;
}

// Offers the controller to each driver in turn and does not stop at the first that starts, since
// several may manage it. One successful start is enough for success.
EFI_STATUS EFIAPI Connect(EFI_HANDLE Controller, EFI_HANDLE*, const EFI_DEVICE_PATH_PROTOCOL* Remaining, BOOLEAN) {
  EFI_STATUS Result = EFI_NOT_FOUND;
  for (EFI_HANDLE Handle : LocateHandles<EFI_DRIVER_BINDING_PROTOCOL>()) {
    auto* Driver = HandleProtocol<EFI_DRIVER_BINDING_PROTOCOL>(Handle);
    // `Start` is called only if `Supported` has just accepted the same controller and path.
    if (!EFI_ERROR(Driver->Supported(Driver, Controller, Remaining)) &&
        !EFI_ERROR(Driver->Start(Driver, Controller, Remaining)))
      Result = EFI_SUCCESS;
  }
  return Result;
}

EFI_STATUS EFIAPI Disconnect(EFI_HANDLE Controller, EFI_HANDLE OnlyDriver, EFI_HANDLE) {
  for (EFI_HANDLE Handle : LocateHandles<EFI_DRIVER_BINDING_PROTOCOL>()) {
    // A driver manages the controller if it appears as agent on one of its protocols. This relies
    // on drivers opening with the handle that carries their binding.
    const bool Manages = std::ranges::any_of(State().Installations, [&](const Installation& Entry) {
      return Entry.Handle == Controller &&
             std::ranges::count(Entry.Users, Handle, &EFI_OPEN_PROTOCOL_INFORMATION_ENTRY::AgentHandle) > 0;
    });
    auto* Driver = HandleProtocol<EFI_DRIVER_BINDING_PROTOCOL>(Handle);
    // Zero children asks the driver to let go of the controller itself. The result of `Stop` does
    // not affect the status returned.
    if (Manages && (!OnlyDriver || OnlyDriver == Handle)) Driver->Stop(Driver, Controller, 0, nullptr);
  }
  return EFI_SUCCESS;
}

}  // namespace

// `CloseEvent` calls this, so that a later installation does not signal an event that is gone.
void ForgetProtocolNotifications(EFI_EVENT Closed) {
  State().Registrations.remove_if([&](const Registration& Waiting) { return Waiting.Event == Closed; });
}

void AddHandleServices(EFI_BOOT_SERVICES& Table) {
  Table.InstallProtocolInterface = Install;
  Table.ReinstallProtocolInterface = Reinstall;
  Table.UninstallProtocolInterface = Uninstall;
  Table.InstallMultipleProtocolInterfaces = InstallMultiple;
  Table.UninstallMultipleProtocolInterfaces = UninstallMultiple;
  Table.HandleProtocol = Service<[](EFI_HANDLE Handle, const EFI_GUID* Guid, void** Interface) {
    // Without an agent and with this attribute, the open is not recorded and needs no close.
    return Open(Handle, Guid, Interface, nullptr, nullptr, EFI_OPEN_PROTOCOL_BY_HANDLE_PROTOCOL);
  }>;
  Table.OpenProtocol = Open;
  Table.CloseProtocol = Close;
  Table.OpenProtocolInformation = ListUsers;
  Table.ProtocolsPerHandle = ListProtocols;
  Table.LocateHandle = LocateHandle;
  Table.LocateHandleBuffer = LocateHandleBuffer;
  Table.LocateProtocol = Locate;
  Table.LocateDevicePath = LocateByPath;
  Table.RegisterProtocolNotify = Register;
  Table.ConnectController = Connect;
  Table.DisconnectController = Disconnect;
}

}  // namespace Host
