// Stores that their driver keeps: the configuration strings by which they are read and written.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/variables/variable_list.h"

// Reads Width bytes at Offset. Data always gets exactly Width bytes; what the driver left out is zero.
EFI_STATUS ExtractVariableConfig(const VARIABLE_RECORD& Record, size_t Offset, size_t Width, Bytes& Data);
EFI_STATUS RouteVariableConfig(const VARIABLE_RECORD& Record, ByteSpan Data);
// Hands a ready-made configuration string to its driver.
EFI_STATUS RouteConfigString(const std::u16string& Configuration);

// "GUID=...&NAME=...&PATH=..." for the store, with the device path of the driver that owns it.
EFI_STATUS BuildConfigHeader(const VARIABLE_RECORD& Record, std::u16string& Header);

// Replaces a store's bytes in the form browser's copy.
EFI_STATUS SetBrowserData(ByteSpan Data, const EFI_GUID& Guid, const char16_t* Name);
