// A Driver#### option that traces its load options.
#include "platform/uefi/image.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"

EFI_STATUS TestMain(EFI_HANDLE Image, EFI_SYSTEM_TABLE*) {
  const auto* Loaded = HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(Image);
  Trace("greeting: %s", std::string_view{static_cast<const char*>(Loaded->LoadOptions), Loaded->LoadOptionsSize});
  return EFI_SUCCESS;
}
