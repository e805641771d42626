// An adapter with a TCP driver whose every connection leads to a scripted server.
#pragma once

#include <deque>
#include <memory>
#include <string>

#include "update/net/http/http_client.h"

namespace Host {

class WebServer : EFI_SERVICE_BINDING_PROTOCOL, EFI_TCP4_PROTOCOL {
 public:
  struct Reply {
    std::string Data;
    bool ThenClose = false;
  };

  WebServer();
  ~WebServer();

  // Connects the network client's HTTP and download protocols to it.
  HTTP_INSTANCE& ConnectClient();

  std::deque<Reply> Replies;  // One for each request. After the last it stays silent.
  std::vector<std::string> Requests;
  int Connections = 0;

 private:
  EFI_STATUS OnRequest(EFI_IO_TOKEN<EFI_TCP4_TRANSMIT_DATA>& Token);
  EFI_STATUS OnReceive(EFI_IO_TOKEN<EFI_TCP4_RECEIVE_DATA>& Token);

  EFI_HANDLE mAdapter = nullptr;
  Reply mReply;
  size_t mSent = 0;
  std::unique_ptr<HTTP_INSTANCE, decltype(&FreeHttpInstance)> mClient{nullptr, FreeHttpInstance};
};

std::string HttpOk(std::string_view Body);

}  // namespace Host
