// The NVRAM variables of POST and the boot manager that more than one file uses.
#pragma once

#include "platform/uefi/variable.h"

constexpr EFI_GUID BootManagerGuid = "B4909CF3-7B93-4751-9BD8-5BA8220B9BB2"_guid;
constexpr EFI_GUID LegacyDevOrderGuid = "A56074DB-65FE-45F7-BD21-2D2BDD8E9652"_guid;

constexpr NvramVariable BootOrderVariable{u"BootOrder", EFI_GLOBAL_VARIABLE};
constexpr NvramVariable BootCurrentVariable{u"BootCurrent", EFI_GLOBAL_VARIABLE, VariableAccess::VolatileRuntime};
constexpr NvramVariable BootNowCountVariable{u"BootNowCount", "052E6EB0-F240-42C5-8309-45874545C6B4"_guid,
                                             VariableAccess::Volatile};
constexpr NvramVariable LegacyDevOrderVariable{u"LegacyDevOrder", LegacyDevOrderGuid};

/// One of the stores of setup_stores.h, as NVRAM holds it now. Nothing when it is absent or short.
template <typename Store>
std::optional<Store> ReadStore() {
  const auto Data = NvramVariable{Store::Name, Store::Guid}.Read();
  return Data ? ReadAt<Store>(*Data) : std::nullopt;
}
