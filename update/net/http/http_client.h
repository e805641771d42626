// The connection to the update server, and the operations of HTTP_PROTOCOL.
#pragma once

#include <functional>

#include "update/net/client_protocols.h"
#include "update/net/http/http_message.h"
#include "update/net/http/tcp_session.h"
#include "update/net/http/update_index.h"

class HTTP_INSTANCE {
 public:
  NetPath Path;
  TCP4_SESSION Session;

  std::vector<IDX_DATA> Index;  // Of the last GET_Idx.
  PoolBuffer Rom;               // Of the last Download_File.
  // Called after each segment of a transfer, so that a caller can show its progress.
  std::function<void()> OnProgress;

  EFI_STATUS Fetch(std::string_view Host, std::string_view Resource, size_t MaxSize, PoolBuffer& Body);
  const HttpResponse* TransferUnderWay() const { return mTransfer; }

 private:
  EFI_STATUS HttpGet(std::string_view Request, HttpResponse& Response);
  EFI_STATUS HTTP_RecieveFile(HttpResponse& Response);

  const HttpResponse* mTransfer = nullptr;
};

EFI_STATUS EFIAPI HTTPInit(HTTP_PROTOCOL* This, HTTP_INSTANCE** Instance, EFI_IPv4_ADDRESS Station,
                           EFI_IPv4_ADDRESS SubnetMask);
EFI_STATUS EFIAPI HTTPConnect(HTTP_PROTOCOL* This, EFI_HANDLE Device, const NET_ROUTE_CONFIG* Routes,
                              HTTP_INSTANCE* Instance);
EFI_STATUS EFIAPI GET_Idx(HTTP_PROTOCOL* This, HTTP_INSTANCE* Instance, const char* Host, const char* Path);
EFI_STATUS EFIAPI HTTPDisconnect(HTTP_PROTOCOL* This, HTTP_INSTANCE* Instance);
