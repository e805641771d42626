// The board's stores as they are being edited.
#pragma once

#include "engine/services/setup_services.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/variable.h"

// The cache's own bytes, until it is next reloaded. Null when the store is absent or too short.
template <typename Store>
Store* FindCachedStore() {
  return ViewStore<Store>(FindCachedVariable(Store::Name, Store::Guid));
}

// Of the settings' change log and the favourites.
constexpr EFI_GUID SetupToolsGuid = "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"_guid;
