#include "board/status_codes/status_codes.h"

#include "platform/hardware/hardware.h"
#include "platform/uefi/event.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/system/status_text.h"

namespace Board {
namespace {

constexpr uint16_t DebugPort = 0x402;

// The platform reports hundreds of steps of its own; those of the boot phase are the ones worth reading.
constexpr uint32_t StatusSourceMask = 0xFFFF0000;
constexpr uint32_t BootServiceDriverSource = 0x03050000;

EFI_RSC_HANDLER_PROTOCOL* gRouter;

// These run at the highest priority, so they must not allocate.
void Write(std::string_view Text) {
  for (const char Character : Text) Hardware::WritePort8(DebugPort, static_cast<uint8_t>(Character));
}

void WriteCode(std::string_view Label, uint32_t Value) {
  Write(Label);
  for (int Shift = 28; Shift >= 0; Shift -= 4) Write({&"0123456789ABCDEF"[Value >> Shift & 0xF], 1});
  Write("\n");
}

EFI_STATUS EFIAPI OnStatusCode(uint32_t Type, uint32_t Value, uint32_t, const EFI_GUID*,
                               const EFI_STATUS_CODE_DATA* Data) {
  const uint32_t Kind = Type & EFI_STATUS_CODE_TYPE_MASK;
  if (Data && Data->Type == TRACE_LINE_DATA_GUID) {
    Write({reinterpret_cast<const char*>(Data) + Data->HeaderSize, Data->Size});
    Write("\n");
  } else if (const char* Text = StatusCodeText(Data)) {
    Write(Text);
  } else if (Kind == EFI_ERROR_CODE) {
    WriteCode("status: error ", Value);
  } else if (Kind == EFI_PROGRESS_CODE && (Value & StatusSourceMask) == BootServiceDriverSource) {
    WriteCode("status: progress ", Value);
  }
  return EFI_SUCCESS;
}

// The router lives on under the operating system, but this driver's memory does not.
void EFIAPI OnExitBootServices(EFI_EVENT, void*) { gRouter->Unregister(OnStatusCode); }

}  // namespace

EFI_STATUS StatusCodesEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  gRouter = LocateProtocol<EFI_RSC_HANDLER_PROTOCOL>();
  if (!gRouter) return EFI_NOT_FOUND;
  Event Leaving = Event::OnGroup(EFI_EVENT_GROUP_EXIT_BOOT_SERVICES, OnExitBootServices);
  if (!Leaving) return EFI_OUT_OF_RESOURCES;
  const EFI_STATUS Status = gRouter->Register(OnStatusCode, TPL_HIGH_LEVEL);
  if (!EFI_ERROR(Status)) Leaving.Release();
  return Status;
}

}  // namespace Board
