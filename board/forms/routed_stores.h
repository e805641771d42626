// The config-access side of the stores that are declared `routed`.
#pragma once

#include "platform/uefi/hii/hii.h"
#include "platform/uefi/variable.h"

namespace Board {

// The owner's device path, which names it in configuration strings.
ByteSpan FormsDevicePath();

EFI_STATUS EFIAPI ExtractConfig(EFI_HII_CONFIG_ACCESS_PROTOCOL* This, const char16_t* Request,
                                const char16_t** Progress, char16_t** Results);
EFI_STATUS EFIAPI RouteConfig(EFI_HII_CONFIG_ACCESS_PROTOCOL* This, const char16_t* Configuration,
                              const char16_t** Progress);

// Changes bytes of the browser's unsaved copy of a routed store. Only possible during a callback.
EFI_STATUS SetBrowserBytes(const NvramVariable& Store, size_t Offset, ByteSpan Data);

}  // namespace Board
