#include "update/net/server_connection.h"

#include <algorithm>

#include "platform/protocols/firmware_identity.h"
#include "platform/uefi/variable.h"
#include "resources/settings.h"
#include "update/net/dns/dns_client.h"
#include "update/net/http/download.h"
#include "update/net/pppoe/pppoe_service.h"

namespace {

constexpr NvramVariable PrimaryServerActive{u"FTMActiveFlag", "4034591C-48EA-4CDC-864F-E7CB61CFD0F2"_guid};
constexpr EFI_IPv4_ADDRESS PointToPointMask{255, 255, 255, 255};
constexpr int LookupAttempts = 3;

const char* HostName(bool Primary) { return Primary ? Settings::UpdateHost : Settings::AlternateUpdateHost; }

template <typename Protocol>
std::vector<EFI_HANDLE> ListAdapters(Protocol* Client,
                                     EFI_STATUS(EFIAPI* DeviceHandle)(Protocol*, size_t*, EFI_HANDLE**)) {
  size_t Count = 0;
  EFI_HANDLE* Handles = nullptr;
  if (EFI_ERROR(DeviceHandle(Client, &Count, &Handles))) return {};
  const PoolPtr<EFI_HANDLE> Owner{Handles};
  return std::vector<EFI_HANDLE>(Handles, Handles + Count);
}

bool Includes(const std::vector<EFI_HANDLE>& Adapters, EFI_HANDLE Adapter) {
  return std::ranges::count(Adapters, Adapter) != 0;
}

void CopyNarrowed(std::u16string_view Text, char* Field) {
  std::ranges::transform(Text.substr(0, PPPOE_CONFIG::MaxLoginLength), Field,
                         [](char16_t Wide) { return static_cast<char>(Wide); });
}

}  // namespace

ServerConnection::ServerConnection()
    : mClient{InstallNetworkClientProtocols()},
      mUsesPrimaryServer{PrimaryServerActive.ReadValue<uint8_t>().value_or(1) == 1} {}

ServerConnection::~ServerConnection() { StopLink(); }

void ServerConnection::PppoeDeleter::operator()(PPPOE_SERVICE* Service) const { FreePppoeService(Service); }
void ServerConnection::HttpDeleter::operator()(HTTP_INSTANCE* Instance) const { FreeHttpInstance(Instance); }

void ServerConnection::StopLink() {
  if (mHttp) mClient.Http->HTTPptr = mClient.Download->HTTPptr = nullptr;
  mHttp.reset();
  if (mLeasedRoute) mClient.Cable->Stop(mClient.Cable);
  if (mPppoe) mClient.Pppoe->PPPOE_Stop(mClient.Pppoe, mPppoe.get());
  mLeasedRoute.reset();
  mPppoe.reset();
}

bool ServerConnection::ConnectNetworkClient(const LinkChoice& Link) {
  return std::visit([this](const auto& Chosen) { return Connect(Chosen); }, Link);
}

bool ServerConnection::TryAdapters(std::span<const EFI_HANDLE> Adapters, const std::function<bool()>& Attempt) {
  for (EFI_HANDLE Adapter : Adapters.size() > 2 ? Adapters.first(1) : Adapters) {
    mAdapter = Adapter;
    if (Attempt()) return true;
    StopLink();
  }
  return false;
}

bool ServerConnection::Connect(const DhcpLink&) {
  CABLE_PROTOCOL* Cable = mClient.Cable;
  if (!TryAdapters(ListAdapters(Cable, Cable->DeviceHandle),
                   [&] { return !EFI_ERROR(Cable->Start(Cable, mAdapter, &mRoute)); }))
    return false;
  mLeasedRoute.reset(mRoute.Routes);
  return ResolveServer(PublicResolver()) && ConnectServer();
}

bool ServerConnection::Connect(const PppoeLogin& Login) {
  PPPOE_CONFIG Config{};
  CopyNarrowed(Login.Account, Config.Login_Name);
  CopyNarrowed(Login.Password, Config.Login_Password);
  EFI_IPv4_ADDRESS DnsServer{};
  const bool Started = TryAdapters(ListAdapters(mClient.Pppoe, mClient.Pppoe->DeviceHandle),
                                   [&] { return StartPppoe(Config, DnsServer); });
  WipeMemory(Config.Login_Password, sizeof(Config.Login_Password));
  return Started && ResolveServer(DnsServer == NoAddress ? PublicResolver() : DnsServer) && ConnectServer();
}

bool ServerConnection::StartPppoe(PPPOE_CONFIG& Config, EFI_IPv4_ADDRESS& DnsServer) {
  PPPOE_PROTOCOL* Pppoe = mClient.Pppoe;
  PPPOE_SERVICE* Service = nullptr;
  if (EFI_ERROR(Pppoe->PPPOEInit(Pppoe, mAdapter, &Service, &Config))) return false;
  mPppoe.reset(Service);
  mRoute = {.SubnetMask = PointToPointMask};
  return !EFI_ERROR(Pppoe->Discovery(Pppoe, Service)) &&
         !EFI_ERROR(Pppoe->Session(Pppoe, Service, &mRoute.StationAddress, &DnsServer));
}

// Only reaching the server shows that this is the adapter with the cable.
bool ServerConnection::Connect(const FixedAddresses& Addresses) {
  mFixedRoute = {.GatewayAddress = Addresses.Gateway};
  mRoute = {Addresses.Station, Addresses.SubnetMask, 1, &mFixedRoute};
  const auto Adapters = LocateHandles<EFI_IP4_CONFIG_PROTOCOL>();
  if (Adapters.empty()) NetDebugPrint("Locate Handle Buffer support Ip4 Config = %r\n", EFI_NOT_FOUND);
  return TryAdapters(Adapters, [&] { return ResolveServer(Addresses.DnsServer) && ConnectServer(); });
}

EFI_IPv4_ADDRESS ServerConnection::PublicResolver() const {
  EFI_IPv4_ADDRESS Address{};
  mClient.Http->StrToIpv4(Settings::Resolver, &Address);
  return Address;
}

bool ServerConnection::ResolveServer(EFI_IPv4_ADDRESS DnsServer) {
  DNS_PROTOCOL* Dns = mClient.Dns;
  if (!Includes(ListAdapters(Dns, Dns->DNSDeviceHandle), mAdapter)) return false;
  gDnsStationAddress = mRoute.StationAddress;
  for (int Attempt = 0; Attempt < LookupAttempts; ++Attempt) {
    gDnsServerAddress = Attempt == 0 ? DnsServer : PublicResolver();
    DNS_INSTANCE* Instance = nullptr;
    if (EFI_ERROR(Dns->DNSInit(Dns, &Instance, mRoute.SubnetMask))) return false;
    const std::unique_ptr<DNS_INSTANCE, decltype(&FreeDnsInstance)> Owner{Instance, FreeDnsInstance};
    if (EFI_ERROR(Dns->DNSConnect(Dns, mAdapter, Routes(), Instance))) return false;
    const EFI_STATUS Status = Dns->GetIPbyName(Dns, Instance, HostName(mUsesPrimaryServer));
    if (Status != EFI_TIMEOUT) return Status == EFI_SUCCESS;
  }
  return false;
}

bool ServerConnection::ConnectServer() {
  HTTP_PROTOCOL* Http = mClient.Http;
  HTTP_INSTANCE* Instance = nullptr;
  if (!Includes(ListAdapters(Http, Http->DeviceHandle), mAdapter) ||
      EFI_ERROR(Http->HTTPInit(Http, &Instance, mRoute.StationAddress, mRoute.SubnetMask)))
    return false;
  mHttp.reset(Instance);
  Http->HTTPptr = mClient.Download->HTTPptr = Instance;
  return !EFI_ERROR(Http->HTTPConnect(Http, mAdapter, Routes(), Instance));
}

std::optional<std::span<const IDX_DATA>> ServerConnection::FetchIndex() {
  std::string Model = RunningFirmware().Model;
  std::ranges::replace(Model, ' ', '-');
  const std::string Path = FormatAscii("/pub/VORLAN/index/%a/%a.idx", mUsesPrimaryServer ? "main" : "alt", Model);
  if (EFI_ERROR(mClient.Http->GET_Idx(mClient.Http, mHttp.get(), HostName(mUsesPrimaryServer), Path.c_str())))
    return std::nullopt;
  return std::span<const IDX_DATA>{mHttp->IdexDataptr, mHttp->IndexCount};
}

std::optional<ByteSpan> ServerConnection::Download(std::u16string_view Path,
                                                   const std::function<void(size_t Percent)>& OnProgress) {
  DOWNLOAD_PROTOCOL* Files = mClient.Download;
  std::string Request = Narrow(Path);
  std::ranges::replace(Request, '\\', '/');

  mHttp->Session->OnSegment = [&] {
    size_t Total = 0, Received = 0;
    Files->GetDownloadProgress(Files, &Total, &Received);
    if (Total) OnProgress(Received * 100 / Total);
  };
  const uint8_t* Image = nullptr;
  size_t Size = 0;
  const EFI_STATUS Status =
      Files->Download_File(Files, HostName(mUsesPrimaryServer), Request.c_str(), true, false, &Image, &Size);
  mHttp->Session->OnSegment = nullptr;
  return EFI_ERROR(Status) ? std::nullopt : std::optional{ByteSpan{Image, Size}};
}

void ServerConnection::CopyCapsuleToUsb() const {
  if (mHttp) CopyFileToUSB(*mHttp);
}
