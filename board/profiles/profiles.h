// The board's settings profiles: the Tool page's entry that opens the setup's profile page, and the callback that
// turns the edited setting stores into a ".CMO" file and back.
#pragma once

#include "board/profiles/profile_file.h"
#include "platform/uefi/services.h"

namespace Board {

// Reached through the setup services while setup runs.
ProfileResult EFIAPI ProfileCallback(ProfileOperation Operation, uint64_t* Size, void** Buffer);

// This machine, as a profile names it.
ProfileIdentity OwnProfileIdentity();

EFI_STATUS ProfilesEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE* System);

}  // namespace Board
