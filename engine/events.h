// The named events by which setup tells other drivers about a save. Each is raised with SignalNamedEvent.
#pragma once

#include "platform/uefi/base.h"

constexpr EFI_GUID BeforeSaveEvent = "F7AE935C-E0CF-42C6-A634-E92D73AEB107"_guid;
constexpr EFI_GUID AfterSaveEvent = "D84BEFF0-159A-4B60-9AB9-AC5C474BD3B1"_guid;
constexpr EFI_GUID BootOrderChangedEvent = "1B6BC809-C986-4937-934F-1EA58622FE50"_guid;
