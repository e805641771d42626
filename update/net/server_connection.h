// A connection to the update server: brings a link up, looks the server up and connects to it, all through the client's
// protocols. The link goes down with the object.
#pragma once

#include <functional>
#include <optional>
#include <variant>

#include "platform/uefi/pool.h"
#include "update/net/client_protocols.h"
#include "update/net/http/update_index.h"

struct DhcpLink {};

struct PppoeLogin {
  std::u16string_view Account;
  std::u16string_view Password;
};

struct FixedAddresses {
  EFI_IPv4_ADDRESS Station;
  EFI_IPv4_ADDRESS SubnetMask;
  EFI_IPv4_ADDRESS Gateway;
  EFI_IPv4_ADDRESS DnsServer;
};

using LinkChoice = std::variant<DhcpLink, PppoeLogin, FixedAddresses>;

class ServerConnection {
 public:
  ServerConnection();
  ~ServerConnection();

  // On a board with two adapters, the second is tried when the first fails.
  bool ConnectNetworkClient(const LinkChoice& Link);

  // This board's index; nothing when it could not be had. It lasts until the next lookup.
  std::optional<std::span<const IDX_DATA>> FetchIndex();
  // Unpacks the archive on the server at that path. It lasts until the next download.
  std::optional<ByteSpan> Download(std::u16string_view Path, const std::function<void(size_t Percent)>& OnProgress);
  // Of the last download, for a capsule that has passed its checks.
  void CopyCapsuleToUsb() const;

 private:
  bool Connect(const DhcpLink&);
  bool Connect(const PppoeLogin& Login);
  bool Connect(const FixedAddresses& Addresses);
  bool TryAdapters(std::span<const EFI_HANDLE> Adapters, const std::function<bool()>& Attempt);
  bool StartPppoe(PPPOE_CONFIG& Config, EFI_IPv4_ADDRESS& DnsServer);
  void StopLink();
  bool ResolveServer(EFI_IPv4_ADDRESS DnsServer);
  bool ConnectServer();
  const NET_ROUTE_CONFIG* Routes() const { return mPppoe ? nullptr : &mRoute; }
  EFI_IPv4_ADDRESS PublicResolver() const;

  const NetworkClient& mClient;
  EFI_HANDLE mAdapter = nullptr;
  NET_ROUTE_CONFIG mRoute{};
  NET_ROUTE_ENTRY mFixedRoute{};
  PoolPtr<NET_ROUTE_ENTRY> mLeasedRoute;
  struct PppoeDeleter {
    void operator()(PPPOE_SERVICE* Service) const;
  };
  struct HttpDeleter {
    void operator()(HTTP_INSTANCE* Instance) const;
  };
  std::unique_ptr<PPPOE_SERVICE, PppoeDeleter> mPppoe;
  std::unique_ptr<HTTP_INSTANCE, HttpDeleter> mHttp;
  bool mUsesPrimaryServer;
};
