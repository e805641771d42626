// The graphical pointer protocol, fed by every USB mouse and tablet that is attached.
#pragma once

#include "board/pointer/pointer_input.h"
#include "platform/uefi/services.h"

namespace Board {

EFI_STATUS PointerEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable);

// Where device drivers deliver their reports, at TPL_NOTIFY or below.
void SubmitPointerInput(const PointerInput& Input);

}  // namespace Board
