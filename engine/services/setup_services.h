// Our side of the setup-services protocol.
#pragma once

#include <span>
#include <string_view>

#include "platform/protocols/setup_services.h"

// InputCommitFlag bits, kept by the graphical input field while it commits a value.
inline size_t gInputCommitFlags = 0;

// An entry of HOOK_SETUP_STARTED.
void InstallSetupServices();

// The cache's own bytes of that store; empty when it is not listed or could not be read.
std::span<uint8_t> FindCachedVariable(std::u16string_view Name, const EFI_GUID& Guid);
