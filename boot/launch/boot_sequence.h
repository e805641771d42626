// One round of the normal boot: "BootNext", then "BootOrder", then what the boot flow falls back on.
#pragma once

#include <optional>

#include "platform/uefi/base.h"

/// Returns when nothing has booted or setup was asked for. Only the hand-over flow, which ends after one launch,
/// gives a status.
std::optional<EFI_STATUS> RunBootSequence();
