// The HII popup: a driver whose form is shown asks the user something and learns which button was chosen.
#pragma once

#include "platform/uefi/hii/hii.h"

enum class EFI_HII_POPUP_STYLE : uint32_t { Info, Warning, Error };
enum class EFI_HII_POPUP_TYPE : uint32_t { Ok, OkCancel, YesNo, YesNoCancel };
enum class EFI_HII_POPUP_SELECTION : uint32_t { Ok, Cancel, Yes, No };

struct EFI_HII_POPUP_PROTOCOL {
  static constexpr EFI_GUID Guid = "4311EDC0-6054-46D4-9E40-893EA952FCCC"_guid;
  static constexpr uint64_t CurrentRevision = 1;
  using Self = EFI_HII_POPUP_PROTOCOL;

  uint64_t Revision;
  // The message is a string of the caller's package; the selection may be null.
  EFI_STATUS(EFIAPI* CreatePopup)
  (Self* This, EFI_HII_POPUP_STYLE Style, EFI_HII_POPUP_TYPE Type, EFI_HII_HANDLE HiiHandle, EFI_STRING_ID Message,
   EFI_HII_POPUP_SELECTION* Selection);
};
static_assert(sizeof(EFI_HII_POPUP_PROTOCOL) == 16);
