// The client as another driver sees it: only its five published tables, and the records that pass through them.
#include "platform/protocols/pppoe_session.h"
#include "platform/uefi/protocol.h"
#include "tests/support/net_peers.h"
#include "tests/support/web_server.h"
#include "tests/unit/net/wire.h"
#include "update/net/client_protocols.h"
#include "update/net/dns/dns_client.h"
#include "update/net/http/download.h"
#include "update/net/pppoe/pppoe_service.h"

namespace {

using namespace Host;
using namespace std::chrono_literals;

template <typename Protocol>
Protocol* Published() {
  InstallNetworkClientProtocols();
  return LocateProtocol<Protocol>();
}

// The trace texts of a path through the client, each in its own line.
void ExpectTraced(std::initializer_list<std::string_view> Texts) {
  for (const std::string_view Text : Texts) EXPECT_TRUE(Log().Contains(Text)) << Text;
}

// The adapters that a DeviceHandle operation lists.
template <typename Protocol>
std::vector<EFI_HANDLE> Adapters(Protocol* Client, EFI_STATUS(EFIAPI* DeviceHandle)(Protocol*, size_t*, EFI_HANDLE**)) {
  size_t Count = 0;
  EFI_HANDLE* Handles = nullptr;
  EXPECT_EQ(DeviceHandle(Client, &Count, &Handles), EFI_SUCCESS);
  std::vector<EFI_HANDLE> List(Handles, Handles + Count);
  gBS->FreePool(Handles);
  return List;
}

TEST(ClientProtocols, CableLeasesAnAddressWithOneRoute) {
  const DhcpServer Server;
  CABLE_PROTOCOL* Cable = Published<CABLE_PROTOCOL>();
  ASSERT_TRUE(Cable);
  EXPECT_THAT(Adapters(Cable, Cable->DeviceHandle), testing::ElementsAre(Server.Adapter()));
  NET_ROUTE_CONFIG Lease{};
  for (int Attempt = 0; Attempt < 2; ++Attempt) {  // The second finds the lease already made.
    ASSERT_EQ(Cable->Start(Cable, Server.Adapter(), &Lease), EFI_SUCCESS);
    EXPECT_EQ(Dotted(Lease.StationAddress) + " " + Dotted(Lease.SubnetMask), "10.0.0.2 255.255.255.0");
    ASSERT_EQ(Lease.RouteCount, 1u);
    EXPECT_EQ(Dotted(Lease.Routes[0].SubnetAddress) + " " + Dotted(Lease.Routes[0].GatewayAddress), "0.0.0.0 10.0.0.1");
    gBS->FreePool(Lease.Routes);
  }
  EXPECT_EQ(Server.Exchanges, 1);
  EXPECT_EQ(Server.LiveChildren, 0);
  EXPECT_EQ(Cable->Start(Cable, nullptr, &Lease), EFI_INVALID_PARAMETER);
  EXPECT_EQ(Cable->Stop(Cable), EFI_SUCCESS);
}

TEST(ClientProtocols, DnsResolvesIntoTheSharedAddressAndGivesUpOnASilentServer) {
  NameServer Server;
  DNS_PROTOCOL* Dns = Published<DNS_PROTOCOL>();
  ASSERT_TRUE(Dns);
  EXPECT_THAT(Adapters(Dns, Dns->DNSDeviceHandle), testing::ElementsAre(Server.Adapter()));
  gDnsServerAddress = {10, 0, 0, 53};
  gDnsStationAddress = {10, 0, 0, 2};
  const NET_ROUTE_ENTRY Route{.GatewayAddress = {10, 0, 0, 1}};
  const NET_ROUTE_CONFIG Routes{gDnsStationAddress, {255, 255, 255, 0}, 1, const_cast<NET_ROUTE_ENTRY*>(&Route)};

  DNS_INSTANCE* Instance = nullptr;
  ASSERT_EQ(Dns->DNSInit(Dns, &Instance, Routes.SubnetMask), EFI_SUCCESS);
  EXPECT_EQ(Instance->ImageHandle, gImageHandle);
  EXPECT_EQ(Dns->DNSConnect(Dns, nullptr, &Routes, Instance), EFI_INVALID_PARAMETER);
  ASSERT_EQ(Dns->DNSConnect(Dns, Server.Adapter(), &Routes, Instance), EFI_SUCCESS);
  EXPECT_EQ(Instance->RouteConfig, &Routes);
  EXPECT_EQ(Instance->Udp4CfgData->StationPort, 49152);
  ASSERT_EQ(Dns->GetIPbyName(Dns, Instance, "update.example"), EFI_SUCCESS);
  EXPECT_EQ(Dotted(gResolvedAddress), "93.184.216.34");
  EXPECT_EQ(ReadAt<uint16_t>(Server.Queries.at(0)), ByteReader{AsBytes(Instance->TransactionId)}.U16Be());
  ExpectTraced({"Initialize UDP4 Instance Data\n", "DNS Route\n", "SubnetMask = 255.255.255.0 \n",
                "GatewayAddress[0]=100000a\n", "UDP DEBUG: Rx Flag is set\n", "RemoteIP = 93.184.216.34\n"});

  // A driver that keeps an overdue token could write into it later, so the child must go.
  Server.Silent = Server.RefusesCancel = true;
  const Duration Start = Clock().Now();
  EXPECT_EQ(Dns->GetIPbyName(Dns, Instance, "update.example"), EFI_TIMEOUT);
  EXPECT_EQ(std::chrono::round<std::chrono::seconds>(Clock().Now() - Start), 10s);
  EXPECT_EQ(Server.LiveChildren, 0);
  EXPECT_EQ(Dns->GetIPbyName(Dns, Instance, "update.example"), EFI_NOT_STARTED);
  FreeDnsInstance(Instance);
}

TEST(ClientProtocols, HttpFetchesTheIndexIntoPlainRecords) {
  WebServer Server;
  HTTP_PROTOCOL* Http = Published<HTTP_PROTOCOL>();
  ASSERT_TRUE(Http);
  HTTP_INSTANCE& Instance = Server.ConnectClient();
  EXPECT_EQ(Instance.ImageHandle, gImageHandle);
  EXPECT_EQ(Instance.Tcp4CfgData->AccessPoint.RemotePort, 80);
  Server.Replies.push_back(
      {HttpOk("<version> 0302\r\n<release-date> 1/2/2018\r\n<path> /a/OLD.zip\r\n"
              "<version> 0411\r\n<release-date> 05/11/2018\r\n<path> /pub/board/NEW.zip\r\n")});
  ASSERT_EQ(Http->GET_Idx(Http, &Instance, "host", "/index.idx"), EFI_SUCCESS);
  ASSERT_EQ(Instance.IndexCount, 2);
  const IDX_DATA& Newest = Instance.IdexDataptr[1];
  EXPECT_EQ(FormatAscii("%d %s %s %d-%d-%d", Newest.Version, Newest.ROMPath, Newest.Name, Newest.Year, Newest.Month,
                        Newest.Day),
            "411 /pub/board NEW.zip 18-11-5");
  EXPECT_FALSE(Newest.Module_name);
  ExpectTraced({"code[0] = 2\n", "Now version is :0411\n", "Rom name is NEW.zip\n", "GET_Idx Status = Success\n"});
  EXPECT_EQ(Http->HTTPDisconnect(Http, &Instance), EFI_SUCCESS);

  HTTP_INSTANCE* Other = nullptr;
  Pool().FailAfter = 0;
  EXPECT_EQ(Http->HTTPInit(Http, &Other, {}, {}), EFI_OUT_OF_RESOURCES);
  Pool().FailAfter = 1;
  EXPECT_EQ(Http->HTTPInit(Http, &Other, {}, {}), EFI_OUT_OF_RESOURCES);
  EXPECT_FALSE(Other);
}

TEST(ClientProtocols, InitOperationsReportAnEmptyPool) {
  DNS_PROTOCOL* Dns = Published<DNS_PROTOCOL>();
  PPPOE_PROTOCOL* Pppoe = Published<PPPOE_PROTOCOL>();
  DNS_INSTANCE* Instance = nullptr;
  PPPOE_SERVICE* Service = nullptr;
  PPPOE_CONFIG Config{};
  for (const size_t Allowed : {0, 1}) {
    Pool().FailAfter = Allowed;
    EXPECT_EQ(Dns->DNSInit(Dns, &Instance, {}), EFI_OUT_OF_RESOURCES);
  }
  Pool().FailAfter = 0;
  EXPECT_EQ(Pppoe->PPPOEInit(Pppoe, gImageHandle, &Service, &Config), EFI_OUT_OF_RESOURCES);
  EXPECT_TRUE(!Instance && !Service);
}

TEST(ClientProtocols, PppoeLogsInGetsAnAddressAndStopsWithTheAdaptersAnswer) {
  Concentrator Peer;
  PPPOE_PROTOCOL* Pppoe = Published<PPPOE_PROTOCOL>();
  ASSERT_TRUE(Pppoe);
  EXPECT_THAT(Adapters(Pppoe, Pppoe->DeviceHandle), testing::ElementsAre(Peer.Adapter()));
  PPPOE_CONFIG Config{.Login_Name = "ab", .Login_Password = "secret"};
  PPPOE_SERVICE* Service = nullptr;
  ASSERT_EQ(Pppoe->PPPOEInit(Pppoe, Peer.Adapter(), &Service, &Config), EFI_SUCCESS);
  EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(Config.ServiceName), Config.ServiceNameLength), "BIOS");
  EXPECT_EQ(FormatAscii("%d %d %d %d %d %d", Config.LcpRequestLength, Config.Mru, Config.MruOption, Config.AccmOption,
                        Config.LoginNameLength, Config.LoginPasswordLength),
            "14 1492 1 0 2 6");

  ASSERT_EQ(Pppoe->Discovery(Pppoe, Service), EFI_SUCCESS);
  EFI_IPv4_ADDRESS Client{}, DnsServer{};
  ASSERT_EQ(Pppoe->Session(Pppoe, Service, &Client, &DnsServer), EFI_SUCCESS);
  EXPECT_EQ(Dotted(Client) + " " + Dotted(DnsServer), "10.0.0.2 10.0.0.53");
  EXPECT_EQ(Peer.SeenLogin, std::string{"\x02"
                                        "ab"
                                        "\x06"
                                        "secret"});
  const auto* Published = LocateProtocol<VorlanPppoeData>();
  ASSERT_TRUE(Published && Published->Connected);
  EXPECT_EQ(Published->ServerAddress, Concentrator::AcMac);
  EXPECT_EQ(Published->SessionId(), Concentrator::SessionId);
  ExpectTraced({"PPPOE Pre Receive\n", "~~PPPOE Frame Received~~\n", "LCP Req Sent State\n", "Check PPP Output\n",
                "!!PPP PAP Configure Request!!\n", "IPCP CurrentState set to REQ_SENT\n",
                "IPCP Current State = OPENED\n", "IpConfigPtr->ServerAddress = 2 0 0 0 0 2\n"});

  Peer.ConfigureResult = EFI_DEVICE_ERROR;
  EXPECT_EQ(Pppoe->PPPOE_Stop(Pppoe, Service), EFI_DEVICE_ERROR);
  EXPECT_TRUE(Peer.Terminated && !Published->Connected);
  EXPECT_EQ(Peer.LiveChildren, 0);
  FreePppoeService(Service);
}

}  // namespace
