// A message box described by string ids. Other drivers hand one to the setup services.
#pragma once

#include "platform/uefi/base.h"

struct MESSAGE_BOX_DATA {
  uint16_t Header = 0;                 // Always 0.
  EFI_STRING_ID TitleId = 0;           // 0: no title.
  EFI_HII_HANDLE HiiHandle = nullptr;  // All bits set: the setup's own strings.
  EFI_STRING_ID MessageId = 0;
};
static_assert(sizeof(MESSAGE_BOX_DATA) == 24 && offsetof(MESSAGE_BOX_DATA, MessageId) == 16);
