// From the end of POST to an operating system: wait for hot keys, enter setup if asked to, boot; and when nothing
// boots, setup again.
#pragma once

#include "platform/uefi/base.h"

/// Returns only from the hand-over flow, and from a call made inside setup, which just runs setup once more.
EFI_STATUS EFIAPI RunPostBootFlow();
