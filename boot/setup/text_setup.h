// Setup on a board without a graphics screen: the text-mode front end, on the text console that the board has, such as
// a serial terminal.
#pragma once

#include "platform/uefi/base.h"

/// Shows the boot menu first when that is what was asked for. Returns when the user leaves setup or boots nothing.
EFI_STATUS RunTextSetup();
