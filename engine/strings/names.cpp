#include "engine/strings/names.h"

#include <algorithm>

#include "platform/uefi/devices/storage.h"
#include "platform/uefi/image.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/collation.h"

namespace {

// The first revision has the same operations, but three-letter language codes.
constexpr EFI_GUID ComponentName1Guid = "107A772C-D5E1-11D4-9A46-0090273FC14D"_guid;
// Its users are file systems, which would name themselves rather than the device.
constexpr EFI_GUID FileSystemFeeds[] = {EFI_DISK_IO_PROTOCOL::Guid, "151C8EAE-7F2C-472C-9E54-9828194F6A88"_guid};

std::optional<std::u16string> AskDriver(EFI_HANDLE Driver, EFI_HANDLE Controller, EFI_HANDLE Child) {
  static constexpr std::pair<EFI_GUID, const char*> Attempts[] = {{EFI_COMPONENT_NAME2_PROTOCOL::Guid, "en-US"},
                                                                  {EFI_COMPONENT_NAME2_PROTOCOL::Guid, "en"},
                                                                  {ComponentName1Guid, "eng"}};
  for (const auto& [Revision, Language] : Attempts) {
    auto* Names = HandleProtocol<EFI_COMPONENT_NAME2_PROTOCOL>(Driver, Revision);
    const char16_t* Name = nullptr;
    if (Names && !EFI_ERROR(Names->GetControllerName(Names, Controller, Child, Language, &Name)) && Name) return Name;
  }
  return std::nullopt;
}

std::optional<std::u16string> AskUsersOf(const EFI_GUID& Protocol, EFI_HANDLE Controller, EFI_HANDLE Child) {
  EFI_OPEN_PROTOCOL_INFORMATION_ENTRY* Entries = nullptr;
  size_t Count = 0;
  if (EFI_ERROR(gBS->OpenProtocolInformation(Controller, &Protocol, &Entries, &Count))) return std::nullopt;
  const PoolPtr<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> Owner{Entries};
  for (const auto& Entry : std::span{Entries, Count}) {
    const bool Manages =
        Child ? Entry.Attributes == EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER && Entry.ControllerHandle == Child
              : Entry.Attributes == EFI_OPEN_PROTOCOL_BY_DRIVER;
    if (auto Name = Manages ? AskDriver(Entry.AgentHandle, Controller, Child) : std::nullopt) return Name;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::u16string> GetControllerName(EFI_HANDLE Controller, EFI_HANDLE Child) {
  EFI_GUID** Protocols = nullptr;
  size_t Count = 0;
  if (EFI_ERROR(gBS->ProtocolsPerHandle(Controller, &Protocols, &Count))) return std::nullopt;
  const PoolPtr<EFI_GUID*> Owner{Protocols};
  for (const EFI_GUID* Protocol : std::span{Protocols, Count}) {
    if (std::ranges::count(FileSystemFeeds, *Protocol)) continue;
    if (auto Name = AskUsersOf(*Protocol, Controller, Child)) return Name;
  }
  return std::nullopt;
}

EFI_UNICODE_COLLATION_PROTOCOL* LocateUnicodeCollation() {
  using Collation = EFI_UNICODE_COLLATION_PROTOCOL;
  auto* Current = LocateProtocol<Collation>();
  return Current ? Current : LocateProtocol<Collation>(Collation::FirstRevisionGuid);
}
