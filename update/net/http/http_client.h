// The connection to the update server, and the operations of HTTP_PROTOCOL.
#pragma once

#include "update/net/client_protocols.h"
#include "update/net/http/http_message.h"
#include "update/net/http/tcp_session.h"
#include "update/net/http/update_index.h"

EFI_STATUS EFIAPI HTTPInit(HTTP_PROTOCOL* This, HTTP_INSTANCE** Instance, EFI_IPv4_ADDRESS Station,
                           EFI_IPv4_ADDRESS SubnetMask);
EFI_STATUS EFIAPI HTTPConnect(HTTP_PROTOCOL* This, EFI_HANDLE Device, const NET_ROUTE_CONFIG* Routes,
                              HTTP_INSTANCE* Instance);
EFI_STATUS EFIAPI GET_Idx(HTTP_PROTOCOL* This, HTTP_INSTANCE* Instance, const char* Host, const char* Path);
EFI_STATUS EFIAPI HTTPDisconnect(HTTP_PROTOCOL* This, HTTP_INSTANCE* Instance);

// For an instance that HTTPInit made, with all that it holds.
void FreeHttpInstance(HTTP_INSTANCE* Instance);

// What one resource may take of size and of time, however the server trickles.
struct FetchLimit {
  size_t Size;
  uint64_t Time;
};

// One resource over the instance's connection, which is made again when the server had closed it. The trace says
// NotSent when the request could not be sent.
EFI_STATUS HttpFetch(HTTP_INSTANCE& Instance, std::string_view Host, std::string_view Resource,
                     std::string_view NotSent, FetchLimit Limit, PoolBuffer& Body);
// The response that is coming in now; null between transfers.
const HttpResponse* TransferUnderWay();
