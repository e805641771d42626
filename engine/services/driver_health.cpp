#include "engine/services/driver_health.h"

#include <algorithm>
#include <set>

#include "engine/forms/tables.h"
#include "engine/strings/device_path_text.h"
#include "engine/strings/languages.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/image.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"
#include "platform/uefi/variable.h"
#include "resources/string_ids.h"

std::vector<DRIVER_HEALTH_NODE> gDriverHealthNodes;

namespace {

constexpr NvramVariable ControllerCount{u"DrvHealthCtrlCnt", "58279C2D-FB19-466E-B42E-CD437016DC25"_guid,
                                        VariableAccess::Volatile};
constexpr size_t MaxMessages = 15;

// The driver whose controllers are listed. Its protocol is looked up for each use, since it may go away.
EFI_HANDLE gDriverHealthHandle = nullptr;

struct HealthReport {
  EFI_DRIVER_HEALTH_STATUS Status{};
  EFI_HII_HANDLE Form = nullptr;
};

EFI_HANDLE FindHealthDriver(size_t DriverIndex) {
  const auto Drivers = LocateHandles<EFI_DRIVER_HEALTH_PROTOCOL>();
  return DriverIndex < Drivers.size() ? Drivers[DriverIndex] : nullptr;
}

std::optional<EFI_DRIVER_HEALTH_STATUS> ReadStatus(EFI_HANDLE Driver, EFI_HANDLE Controller, EFI_HANDLE Child) {
  auto* Health = HandleProtocol<EFI_DRIVER_HEALTH_PROTOCOL>(Driver);
  EFI_DRIVER_HEALTH_STATUS Status{};
  if (!Health || EFI_ERROR(Health->GetHealthStatus(Health, Controller, Child, &Status, nullptr, nullptr))) return {};
  return Status;
}

bool Repair(EFI_HANDLE Driver, EFI_HANDLE Controller, EFI_HANDLE Child) {
  auto* Health = HandleProtocol<EFI_DRIVER_HEALTH_PROTOCOL>(Driver);
  return Health && !EFI_ERROR(Health->Repair(Health, Controller, Child, nullptr));
}

std::u16string WithStatusText(const std::u16string& Name, EFI_DRIVER_HEALTH_STATUS Status) {
  constexpr const char16_t* Texts[] = {u"Healthy", u"Repair Required",    u"Configuration Required",
                                       u"Failed",  u"Reconnect Required", u"Reboot Required"};
  return Status < std::size(Texts) ? Format(u"%s     %s", Name, Texts[Status]) : Name;
}

// Asks the driver's component-name protocol, in the first language that it speaks.
const char16_t* AskForName(EFI_HANDLE Driver, auto Ask) {
  auto* Names = HandleProtocol<EFI_COMPONENT_NAME2_PROTOCOL>(Driver);
  if (!Names || !Names->SupportedLanguages) return nullptr;
  const auto Languages = SplitLanguageCodes(Names->SupportedLanguages);
  const char16_t* Name = nullptr;
  return Languages.empty() || EFI_ERROR(Ask(Names, Languages.front().c_str(), &Name)) ? nullptr : Name;
}

std::u16string GetDriverName(EFI_HANDLE Driver) {
  const char16_t* Name = AskForName(
      Driver, [](auto* Names, const char* Language, auto* Out) { return Names->GetDriverName(Names, Language, Out); });
  if (Name) return Name;
  const ByteSpan Path = DevicePathOf(Driver);
  return Path.empty() ? Format(u"Driver At Handle %x", Driver) : DevicePathToDisplayText(Path);
}

std::u16string GetNodeName(const DRIVER_HEALTH_NODE& Node) {
  const char16_t* Name = AskForName(gDriverHealthHandle, [&](auto* Names, const char* Language, auto* Out) {
    return Names->GetControllerName(Names, Node.Controller, Node.Child, Language, Out);
  });
  return Name ? Name : Format(u"Controller %x Child %x", Node.Controller, Node.Child);
}

bool AddDriverHealthNode(EFI_HANDLE Controller, EFI_HANDLE Child) {
  const auto Status = ReadStatus(gDriverHealthHandle, Controller, Child);
  if (Status) gDriverHealthNodes.push_back({Controller, Child, *Status});
  return Status.has_value();
}

void BuildDriverHealthControllerList(size_t DriverIndex) {
  gDriverHealthNodes.clear();
  gDriverHealthHandle = FindHealthDriver(DriverIndex);
  if (!gDriverHealthHandle) return;
  const auto Handles = LocateAllHandles();
  for (EFI_HANDLE Controller : Handles) {
    if (!AddDriverHealthNode(Controller, nullptr)) continue;
    for (EFI_HANDLE Child : Handles) AddDriverHealthNode(Controller, Child);
  }
}

// True when the first button was chosen.
bool ShowBox(const std::u16string& Message, uint8_t BoxType) {
  auto* PostManager = LocateProtocol<POST_MANAGER_PROTOCOL>();
  const auto Title = GetHiiString(Str::DriverHealthTitle);
  uint8_t Choice = 0;
  return PostManager && !EFI_ERROR(PostManager->ShowPostMessageBox(Title.c_str(), Message.c_str(), BoxType, &Choice)) &&
         Choice == 0;
}

// The list ends with an entry without a handle.
void ShowDriverHealthMessages(const EFI_DRIVER_HEALTH_HII_MESSAGE* List) {
  std::u16string Messages;
  for (size_t Index = 0; List && Index < MaxMessages && List[Index].HiiHandle; ++Index) {
    if (const auto Text = FindHiiString(List[Index].HiiHandle, List[Index].StringId)) Messages += *Text + u'\n';
  }
  if (!Messages.empty()) ShowBox(Messages, MessageBoxType::Ok);
}

// Reads the node's status again, and shows what the driver has to say about it.
std::optional<HealthReport> ReportHealth(const DRIVER_HEALTH_NODE& Node) {
  auto* Health = HandleProtocol<EFI_DRIVER_HEALTH_PROTOCOL>(gDriverHealthHandle);
  HealthReport Report;
  EFI_DRIVER_HEALTH_HII_MESSAGE* List = nullptr;
  if (!Health ||
      EFI_ERROR(Health->GetHealthStatus(Health, Node.Controller, Node.Child, &Report.Status, &List, &Report.Form))) {
    return std::nullopt;
  }
  ShowDriverHealthMessages(List);
  FreeAndNull(List);
  return Report;
}

void OfferReconnect(EFI_HANDLE Controller) {
  if (!ShowBox(GetHiiString(Str::ConfirmReconnect), MessageBoxType::OkCancel)) return;
  gBS->DisconnectController(Controller, nullptr, nullptr);
  gBS->ConnectController(Controller, nullptr, nullptr, /*Recursive=*/true);
}

void OfferReboot() {
  if (!ShowBox(GetHiiString(Str::ConfirmReboot), MessageBoxType::OkCancel)) return;
  for (const auto& Node : std::exchange(gDriverHealthNodes, {})) {
    if (Node.Status == EfiDriverHealthStatusRepairRequired) Repair(gDriverHealthHandle, Node.Controller, Node.Child);
  }
  gRT->ResetSystem(EfiResetCold, EFI_SUCCESS, 0, nullptr);
}

bool LinkToConfigurationForm(CONTROL_RECORD& Control, EFI_HII_HANDLE Form) {
  const auto Page = std::ranges::find(gPageTable, Form, &PAGE_RECORD::HiiHandle);
  if (!Form || Page == gPageTable.end()) return false;
  Control.DestinationPage = Page->PageIndex;
  Page->Flags &= ~PAGE_FLAG_HIDDEN;
  Page->ParentPage = Control.PageIndex;
  return true;
}

// Who has the handle's protocols open as a driver or for a child.
std::vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> ListDriverOpens(EFI_HANDLE Handle) {
  std::vector<EFI_OPEN_PROTOCOL_INFORMATION_ENTRY> Opens;
  EFI_GUID** Protocols = nullptr;
  size_t ProtocolCount = 0;
  if (EFI_ERROR(gBS->ProtocolsPerHandle(Handle, &Protocols, &ProtocolCount))) return Opens;
  for (const EFI_GUID* Protocol : std::span{Protocols, ProtocolCount}) {
    EFI_OPEN_PROTOCOL_INFORMATION_ENTRY* Entries = nullptr;
    size_t Count = 0;
    if (EFI_ERROR(gBS->OpenProtocolInformation(Handle, Protocol, &Entries, &Count))) continue;
    for (const auto& Entry : std::span{Entries, Count}) {
      if (Entry.Attributes & (EFI_OPEN_PROTOCOL_BY_DRIVER | EFI_OPEN_PROTOCOL_BY_CHILD_CONTROLLER)) {
        Opens.push_back(Entry);
      }
    }
    FreeAndNull(Entries);
  }
  FreeAndNull(Protocols);
  return Opens;
}

bool IsControllerDescendant(EFI_HANDLE Device, EFI_HANDLE Ancestor, std::set<EFI_HANDLE>& Visited) {
  if (!Visited.insert(Ancestor).second) return false;
  return std::ranges::any_of(ListDriverOpens(Ancestor), [&](const auto& Open) {
    return Open.AgentHandle == Device || Open.ControllerHandle == Device ||
           IsControllerDescendant(Device, Open.AgentHandle, Visited);
  });
}

// The health protocol sits either on the handle of the driver that manages the device, or above the device.
EFI_HANDLE FindHealthDriverOf(EFI_HANDLE Device) {
  const auto Managers = ListDriverOpens(Device);
  std::set<EFI_HANDLE> Visited;
  for (EFI_HANDLE Driver : LocateHandles<EFI_DRIVER_HEALTH_PROTOCOL>()) {
    const bool Manages = std::ranges::count(Managers, Driver, &EFI_OPEN_PROTOCOL_INFORMATION_ENTRY::AgentHandle) != 0;
    if (Manages || IsControllerDescendant(Device, Driver, Visited)) return Driver;
  }
  return nullptr;
}

}  // namespace

std::optional<std::u16string> GetDriverHealthDriverText(size_t DriverIndex) {
  EFI_HANDLE Driver = FindHealthDriver(DriverIndex);
  if (!Driver) return std::nullopt;
  const auto Status = ReadStatus(Driver, nullptr, nullptr);
  return Status ? WithStatusText(GetDriverName(Driver), *Status) : GetDriverName(Driver);
}

std::optional<std::u16string> GetDriverHealthControllerText(size_t NodeIndex) {
  if (NodeIndex >= gDriverHealthNodes.size()) return std::nullopt;
  DRIVER_HEALTH_NODE& Node = gDriverHealthNodes[NodeIndex];
  const auto Status = ReadStatus(gDriverHealthHandle, Node.Controller, Node.Child);
  if (!Status) return std::nullopt;
  Node.Status = *Status;
  return WithStatusText(GetNodeName(Node), *Status);
}

EFI_STATUS UpdateDriverHealthControllerCount(size_t DriverIndex) {
  BuildDriverHealthControllerList(DriverIndex);
  const EFI_STATUS Status = ControllerCount.WriteValue(uint64_t{gDriverHealthNodes.size()});
  if (const auto Index = FindVariable(ControllerCount.Name, ControllerCount.Guid)) RefreshCacheEntry(*Index);
  return Status;
}

bool ProcessDriverHealthController(CONTROL_RECORD& Control, size_t NodeIndex) {
  if (NodeIndex >= gDriverHealthNodes.size()) return false;
  const DRIVER_HEALTH_NODE Node = gDriverHealthNodes[NodeIndex];
  switch (Node.Status) {
    case EfiDriverHealthStatusReconnectRequired: OfferReconnect(Node.Controller); return false;
    case EfiDriverHealthStatusRebootRequired: OfferReboot(); return false;
    case EfiDriverHealthStatusRepairRequired:
      if (!Repair(gDriverHealthHandle, Node.Controller, Node.Child)) return false;
      break;
    default: break;
  }

  const auto Report = ReportHealth(Node);
  if (!Report) return false;
  return Report->Status == EfiDriverHealthStatusConfigurationRequired && LinkToConfigurationForm(Control, Report->Form);
}

EFI_STATUS RepairBootDeviceDriver(ByteSpan DevicePath) {
  EFI_HANDLE Device = LocateDevicePath(EFI_DEVICE_PATH_PROTOCOL::Guid, DevicePath);
  if (!Device) return EFI_NOT_FOUND;
  EFI_HANDLE Driver = FindHealthDriverOf(Device);
  if (!Driver) return EFI_UNSUPPORTED;
  if (!IsProtocolInstalled(EFI_FORM_BROWSER2_PROTOCOL::Guid)) return EFI_NOT_FOUND;

  if (ReadStatus(Driver, Device, nullptr) == EfiDriverHealthStatusRepairRequired && !Repair(Driver, Device, nullptr)) {
    return EFI_UNSUPPORTED;
  }
  return ReadStatus(Driver, Device, nullptr) == EfiDriverHealthStatusHealthy ? EFI_SUCCESS : EFI_UNSUPPORTED;
}
