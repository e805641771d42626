#include "platform/uefi/services.h"
#include "platform/uefi/trace.h"

[[gnu::weak]] EFI_STATUS SetupEngineEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  Trace("engine: not built yet");
  return EFI_SUCCESS;
}
