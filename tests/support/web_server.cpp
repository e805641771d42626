/*
 * Plays a TCP driver and the server behind it in one object, without a network. The constructor
 * fills both protocol tables and installs the service binding, and each child made through it gets
 * this same object as its TCP protocol, so all connections share one current reply and one
 * position in it. A transmit records the request and takes the next scripted reply, and receives
 * then hand that reply out piece by piece. Operations that complete do so before the call returns.
 */
#include "tests/support/web_server.h"

#include "tests/host/service.h"
#include "update/net/base/text.h"

namespace Host {
namespace {

EFI_STATUS Complete(EFI_COMPLETION_TOKEN& Token) {
  Token.Status = EFI_SUCCESS;
  return gBS->SignalEvent(Token.Event);
}

}  // namespace

WebServer::WebServer() : EFI_SERVICE_BINDING_PROTOCOL{}, EFI_TCP4_PROTOCOL{} {
  using Binding = EFI_SERVICE_BINDING_PROTOCOL;
  using Tcp = EFI_TCP4_PROTOCOL;
  CreateChild = Service<[](Binding* This, EFI_HANDLE* Child) {
    return InstallProtocol<Tcp>(*Child, *static_cast<WebServer*>(This));
  }>;
  DestroyChild = Service<[](Binding* This, EFI_HANDLE Child) {
    return UninstallProtocol<Tcp>(Child, *static_cast<WebServer*>(This));
  }>;
  Configure = Service<[](Tcp*, const EFI_TCP4_CONFIG_DATA*) { return EFI_SUCCESS; }>;
  Poll = Service<[](Tcp*) { return EFI_NOT_READY; }>;
  Connect = Service<[](Tcp* This, EFI_COMPLETION_TOKEN* Token) {
    auto& Self = *static_cast<WebServer*>(This);
    ++Self.Connections;
    // A new connection drops what was left of the last reply. Replies still in the queue, and the
    // recorded requests, stay.
    Self.mReply = {};
    Self.mSent = 0;
    return Complete(*Token);
  }>;
  Transmit = Service<[](Tcp* This, EFI_IO_TOKEN<EFI_TCP4_TRANSMIT_DATA>* Token) {
    return static_cast<WebServer*>(This)->OnRequest(*Token);
  }>;
  Receive = Service<[](Tcp* This, EFI_IO_TOKEN<EFI_TCP4_RECEIVE_DATA>* Token) {
    return static_cast<WebServer*>(This)->OnReceive(*Token);
  }>;
  Close = Service<[](Tcp*, EFI_TCP4_CLOSE_TOKEN* Token) { return Complete(*Token); }>;
  InstallProtocol<Binding>(mAdapter, *this, ServiceGuid);
}

WebServer::~WebServer() {
  // As a member, the client would otherwise be freed only after this body, when the service
  // binding is already gone.
  mClient.reset();
  UninstallProtocol<EFI_SERVICE_BINDING_PROTOCOL>(mAdapter, *this, ServiceGuid);
}

HTTP_INSTANCE& WebServer::ConnectClient() {
  const NetworkClient& Client = InstallNetworkClientProtocols();
  Client.Http->HTTPInit(Client.Http, &Client.Download->HTTPptr, {10, 0, 0, 2}, {255, 0, 0, 0});
  // HTTPInit has stored the new instance in HTTPptr. From here mClient owns it and frees it.
  mClient.reset(Client.Download->HTTPptr);
  Client.Http->HTTPConnect(Client.Http, mAdapter, nullptr, mClient.get());
  return *mClient;
}

EFI_STATUS WebServer::OnRequest(EFI_IO_TOKEN<EFI_TCP4_TRANSMIT_DATA>& Token) {
  // Once a reply that ends in a close is current, further requests are accepted but neither
  // recorded nor answered until the next Connect.
  if (!mReply.ThenClose) {
    Requests.emplace_back(AsText(Token.Packet->Fragment.Span()));
    if (!Replies.empty()) {
      mReply = std::move(Replies.front());
      mSent = 0;
      Replies.pop_front();
    }
  }
  return Complete(Token);
}

EFI_STATUS WebServer::OnReceive(EFI_IO_TOKEN<EFI_TCP4_RECEIVE_DATA>& Token) {
  // Without a close, the token is left uncompleted and its event unsignalled, so the client sees a
  // server that stays silent.
  if (mSent == mReply.Data.size()) return mReply.ThenClose ? EFI_CONNECTION_FIN : EFI_SUCCESS;
  EFI_FRAGMENT_DATA& Fragment = Token.Packet->Fragment;
  // Copies no more than the client's buffer holds: a reply of 1500 bytes read through a buffer of
  // 1024 arrives as 1024 and then 476.
  Fragment.Length =
      static_cast<uint32_t>(mReply.Data.copy(static_cast<char*>(Fragment.Buffer), Fragment.Length, mSent));
  Token.Packet->DataLength = Fragment.Length;
  mSent += Fragment.Length;
  return Complete(Token);
}

std::string HttpOk(std::string_view Body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(Body.size()) + "\r\n\r\n" + std::string{Body};
}

}  // namespace Host
