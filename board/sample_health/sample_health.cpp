#include "board/sample_health/sample_health.h"

#include "board/common/forms.h"
#include "platform/uefi/hii/driver_health.h"
#include "platform/uefi/image.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"

namespace Board {
namespace {

// A handle exists only while it has a protocol.
constexpr EFI_GUID SampleHardware = "A7D3105E-68BC-4F29-8E41-C25B9F70D6A3"_guid;

EFI_HANDLE gController = nullptr;
EFI_HANDLE gDevice = nullptr;
bool gRepaired = false;

bool IsOurs(EFI_HANDLE Controller, EFI_HANDLE Child) {
  return Controller == gController && (!Child || Child == gDevice);
}

// The sample has no strings of its own, so it borrows one in the board's package. The caller frees the list.
EFI_DRIVER_HEALTH_HII_MESSAGE* NewMessageList(const char16_t* Text) {
  static EFI_STRING_ID Id = 0;
  auto* Forms = LocateProtocol<FORMS_PROTOCOL>();
  auto* Strings = LocateProtocol<EFI_HII_STRING_PROTOCOL>();
  if (!Forms || !Strings) return nullptr;
  if (Id == 0 && EFI_ERROR(Strings->NewString(Strings, Forms->HiiHandle, &Id, "en-US", nullptr, Text, nullptr))) {
    return nullptr;
  }
  Forms->SetText(Id, Text);
  const EFI_DRIVER_HEALTH_HII_MESSAGE List[] = {{Forms->HiiHandle, Id, 0}, {}};
  return reinterpret_cast<EFI_DRIVER_HEALTH_HII_MESSAGE*>(PoolBuffer::Copy(AsBytes(List)).Release());
}

EFI_STATUS EFIAPI GetHealthStatus(EFI_DRIVER_HEALTH_PROTOCOL*, EFI_HANDLE Controller, EFI_HANDLE Child,
                                  EFI_DRIVER_HEALTH_STATUS* Status, EFI_DRIVER_HEALTH_HII_MESSAGE** Messages,
                                  EFI_HII_HANDLE* Form) {
  if (!Status) return EFI_INVALID_PARAMETER;
  if (Controller && !IsOurs(Controller, Child)) return EFI_UNSUPPORTED;
  // The driver as a whole is as healthy as its device.
  const bool Healthy = gRepaired || (Controller && !Child);
  *Status = Healthy ? EfiDriverHealthStatusHealthy : EfiDriverHealthStatusRepairRequired;
  if (Messages)
    *Messages = NewMessageList(Healthy ? u"The device is working properly." : u"The device needs a repair.");
  if (Form) *Form = nullptr;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Repair(EFI_DRIVER_HEALTH_PROTOCOL*, EFI_HANDLE Controller, EFI_HANDLE Child,
                         EFI_DRIVER_HEALTH_PROTOCOL::Progress Notify) {
  if (!IsOurs(Controller, Child)) return EFI_UNSUPPORTED;
  gRepaired = true;
  if (Notify) Notify(1, 1);
  Trace("board: sample device repaired");
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetDriverName(EFI_COMPONENT_NAME2_PROTOCOL*, const char*, const char16_t** Name) {
  *Name = u"Sample Driver";
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetControllerName(EFI_COMPONENT_NAME2_PROTOCOL*, EFI_HANDLE Controller, EFI_HANDLE Child, const char*,
                                    const char16_t** Name) {
  if (!IsOurs(Controller, Child)) return EFI_UNSUPPORTED;
  *Name = Child ? u"Sample Device" : u"Sample Controller";
  return EFI_SUCCESS;
}

EFI_DRIVER_HEALTH_PROTOCOL gHealth{GetHealthStatus, Repair};
EFI_COMPONENT_NAME2_PROTOCOL gNames{GetDriverName, GetControllerName, "en"};

}  // namespace

EFI_STATUS SampleHealthEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE*) {
  for (EFI_HANDLE* Handle : {&gController, &gDevice}) {
    const EFI_STATUS Status = gBS->InstallProtocolInterface(Handle, &SampleHardware, EFI_NATIVE_INTERFACE, nullptr);
    if (EFI_ERROR(Status)) return Status;
  }
  return gBS->InstallMultipleProtocolInterfaces(&Image, &EFI_COMPONENT_NAME2_PROTOCOL::Guid, &gNames,
                                                &EFI_DRIVER_HEALTH_PROTOCOL::Guid, &gHealth, nullptr);
}

}  // namespace Board
