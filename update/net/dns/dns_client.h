// The operations of DNS_PROTOCOL. A lookup is one query and one answer; trying again is the caller's business.
#pragma once

#include "update/net/client_protocols.h"
#include "update/net/dns/udp_session.h"

EFI_STATUS EFIAPI DNSInit(DNS_PROTOCOL* This, DNS_INSTANCE** Instance, EFI_IPv4_ADDRESS SubnetMask);
EFI_STATUS EFIAPI DNSConnect(DNS_PROTOCOL* This, EFI_HANDLE Device, const NET_ROUTE_CONFIG* Routes,
                             DNS_INSTANCE* Instance);
EFI_STATUS EFIAPI DNS_GetIPbyName(DNS_PROTOCOL* This, DNS_INSTANCE* Instance, const char* Host);
// The same, with its own line in the trace for the query's identifier.
EFI_STATUS LookUpHost(DNS_INSTANCE& Instance, std::string_view Host, std::string_view Traced);

// For an instance that DNSInit made, with its session.
void FreeDnsInstance(DNS_INSTANCE* Instance);
