// Gets a lease from the platform's DHCP driver.
#pragma once

#include "update/net/client_protocols.h"

EFI_STATUS EFIAPI Cable_Init(CABLE_PROTOCOL* This, EFI_HANDLE Controller, NET_ROUTE_CONFIG* Lease);
