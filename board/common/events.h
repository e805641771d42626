// The event groups by which the board's drivers keep step.
#pragma once

#include "platform/uefi/base.h"

namespace Board {

// The screen and the keyboards work; storage and network are not connected yet.
inline constexpr EFI_GUID ConsolesConnectedGroup = "9D1F4C62-3E7B-4A05-B8C9-51E2D7A60F34"_guid;

// Every device that the boot needs is connected and every Driver#### option started. The post manager comes next.
inline constexpr EFI_GUID DevicesConnectedGroup = "E4B7A913-60CD-4F28-8A47-0C93F5D1B26E"_guid;

}  // namespace Board
