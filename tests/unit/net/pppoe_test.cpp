#include "board/network/tunnel.h"
#include "tests/unit/net/wire.h"
#include "update/net/base/debug.h"
#include "update/net/pppoe/pppoe_link.h"

namespace {

using testing::ElementsAre;

constexpr EthernetAddress Client{2, 0, 0, 0, 0, 1}, Server{2, 0, 0, 0, 0, 2}, Stranger{2, 0, 0, 0, 0, 3};
constexpr uint16_t SessionId = 0x1234;
const std::string Service = "0101 0004 42494f53", AcName = "0102 0001 41";
const std::string Pap = "0304 c023", Chap = "0305 c22305";

PPPOE_CONFIG Login(std::string_view Account, std::string_view Password) {
  PPPOE_CONFIG Config{};
  Account.copy(Config.Login_Name, PPPOE_CONFIG::MaxLoginLength);
  Password.copy(Config.Login_Password, PPPOE_CONFIG::MaxLoginLength);
  return Config;
}

// The test plays the server. Payloads are in hexadecimal.
struct Pppoe : testing::Test {
  Pppoe() { Link.StartDiscovery(); }

  void Deliver(PppoeCode Code, uint16_t Session, const std::string& Payload, EthernetAddress From = Server,
               EthernetAddress To = Client) {
    const EthernetHeader Ethernet{To, From,
                                  Code == PppoeCode::Session ? EtherType::PppoeSession : EtherType::PppoeDiscovery};
    const Bytes Frame = BuildPppoeFrame(Ethernet, {.Code = Code, .SessionId = Session}, {FromHex(Payload)});
    Sent.clear();
    Link.Receive_PPPOE_Frame(Ethernet, ByteSpan{Frame}.subspan(EthernetHeaderSize));
  }
  // Gives the client a PPP packet, and checks what it sends in return.
  void Exchange(const std::string& Packet, std::initializer_list<std::string> Answers) {
    Deliver(PppoeCode::Session, SessionId, Packet);
    std::string Got, Expected;
    for (const Bytes& Frame : Sent) Got += HexDump(ByteSpan{Frame}.subspan(20)) + '\n';
    for (const std::string& Answer : Answers) Expected += HexDump(FromHex(Answer)) + '\n';
    EXPECT_EQ(Got, Expected) << "in answer to " << Packet;
  }
  void Discover() {
    Deliver(PppoeCode::Pado, 0, Service + AcName + "0103 0004 01000000");
    Deliver(PppoeCode::Pads, SessionId, Service + "0103 0004 02000000");
    Link.Ppp().Start();
    Magic = HexDump(ByteSpan{Sent.back()}.last(4));
  }
  void AskFor(const std::string& Login) {
    Discover();
    Deliver(PppoeCode::Session, SessionId, FormatAscii("c021 0101 %04x %a", 4 + FromHex(Login).size(), Login));
  }
  int TicksUntilFailure() {
    int Ticks = 0;
    for (Sent.clear(); Ticks < 1000 && (Link.IsDiscovering() || !Link.HasFailed()); ++Ticks) Link.Tick();
    return Ticks;
  }

  const std::string LinkAck = "c021 0201 0004";
  std::vector<Bytes> Sent;
  std::string Magic;
  PppoeLink Link{Client, Login("ab", "secret"), [this](Bytes Frame) { Sent.push_back(std::move(Frame)); }};
};

TEST_F(Pppoe, DiscoveryTakesOnlyAnswersToItsOwnRequests) {
  EXPECT_THAT(Sent,
              ElementsAre(FromHex("ffffffffffff 020000000001 8863 11 09 0000 0010" + Service + "0103 0004 01000000")));
  const std::string Unique = "0103 0004 01000000", Offer = Service + AcName + Unique;
  for (const std::string& Bad :
       {Service + AcName, Service + Unique, AcName + Unique + "0101 0001 58", Service + AcName + "0103 0002 0100",
        Service + AcName + "0103 0004 01000001", Offer + "0201 0000", Offer + "0104 0009 00"})
    Deliver(PppoeCode::Pado, 0, Bad);
  Deliver(PppoeCode::Pado, 1, Offer);
  Deliver(PppoeCode::Pado, 0, Offer, Server, BroadcastMac);
  EXPECT_EQ(Link.State(), PppoeState::PadiSent);

  Deliver(PppoeCode::Pado, 0, "0101 0000" + Offer + "0104 0002 abcd 0000 0000 ff");
  const std::string Request = Service + "0103 0004 02000000";
  EXPECT_THAT(Sent,
              ElementsAre(FromHex("020000000002 020000000001 8863 11 19 0000 0016" + Request + "0104 0002 abcd")));
  Deliver(PppoeCode::Pads, SessionId, Request, Stranger);
  Deliver(PppoeCode::Pads, 0, Request + "0203 0000");
  EXPECT_EQ(Link.State(), PppoeState::PadrSent);

  Deliver(PppoeCode::Pads, SessionId, Request);
  Deliver(PppoeCode::Padt, SessionId, "", Stranger);
  Deliver(PppoeCode::Padt, SessionId + 1, "");
  Deliver(PppoeCode::Session, SessionId, "c021 0101 0004", Stranger);
  EXPECT_TRUE(Sent.empty() && !Link.HasFailed());
  Deliver(PppoeCode::Padt, SessionId, "");
  EXPECT_TRUE(Link.HasFailed());
}

TEST_F(Pppoe, UselessOffersDoNotProlongDiscovery) {
  for (int Tick = 0; Tick < 6; ++Tick) {
    EXPECT_TRUE(Link.IsDiscovering());
    Deliver(PppoeCode::Pado, 0, AcName);
    Link.Tick();
  }
  EXPECT_EQ(Link.State(), PppoeState::Idle);
}

TEST_F(Pppoe, ASessionForAnotherServiceIsGivenBack) {
  Deliver(PppoeCode::Pado, 0, Service + AcName + "0103 0004 01000000");
  Deliver(PppoeCode::Pads, SessionId, "0101 0001 58 0103 0004 02000000");
  EXPECT_THAT(Sent, ElementsAre(FromHex("020000000002 020000000001 8863 11 a7 1234 0000")));
  EXPECT_TRUE(Link.HasFailed());
}

TEST_F(Pppoe, LcpJudgesThePeersOptions) {
  Discover();
  Exchange("c021 0101 000a 0d02 0304 c227", {"c021 0301 0008" + Pap});
  Exchange("c021 0102 0009 0305 c22381", {"c021 0302 0009" + Chap});
  Exchange("c021 0103 000a 0104 05d4 0d02", {"c021 0403 0006 0d02"});
  for (const char* Malformed :
       {"c021 0104 0003", "c021 0104 0009 0702", "c021 0104 0006 0700", "c021 0904 0007 000000"})
    Exchange(Malformed, {});
  Exchange("c021 0104 0006 0502", {"c021 0404 0006 0502"});
  Exchange("c021 0905 0009 00000007 aa ffff", {"c021 0a05 0009" + Magic + "aa"});
  Exchange("c021 0a06 0004", {"c021 0706 0008 0a06 0004"});
  Exchange("8057 0107 ffff", {"c021 0807 000a 8057 0107 ffff"});

  Deliver(PppoeCode::Session, SessionId, "c021 0108 000a 0506" + Magic);
  EXPECT_EQ(Sent.at(0)[22], 3);
  EXPECT_NE(HexDump(ByteSpan{Sent[0]}.last(4)), Magic);
}

TEST_F(Pppoe, LcpAdaptsItsOwnRequest) {
  Discover();
  Exchange("c021 0377 0008 0104 0400", {});
  Exchange("c021 0301 0008 0104 0578", {"c021 0102 000e 0104 0578 0506" + Magic});
  Exchange("c021 0402 000a 0506" + Magic, {"c021 0103 0008 0104 0578"});
  EXPECT_EQ(TicksUntilFailure(), 11 * 6);
  EXPECT_EQ(Sent.size(), 10u);
}

TEST_F(Pppoe, ANakOfOurMagicNumberGetsANewRequestAndNothingElse) {
  Discover();
  Deliver(PppoeCode::Session, SessionId, "c021 0301 000a 0506" + Magic);
  ASSERT_EQ(Sent.size(), 1u);
  EXPECT_EQ(HexDump(ByteSpan{Sent[0]}.subspan(20, 12)), HexDump(FromHex("c021 0102 000e 0104 05d4 0506")));
  EXPECT_NE(HexDump(ByteSpan{Sent[0]}.last(4)), Magic);
}

TEST_F(Pppoe, AKnownOptionOfTheWrongSizeIsRejectedAtOnce) {
  Discover();
  Exchange("c021 0101 000b 0104 05d4 0503 07", {"c021 0401 0007 0503 07"});
  Exchange("c021 0102 0008 0104 05d4", {"c021 0202 0008 0104 05d4"});
  Exchange(LinkAck, {"8021 0102 0016 0306 00000000 8106 00000000 8306 00000000"});
  EXPECT_EQ(Link.Ppp().Phase(), PppPhase::Ipcp);
}

TEST_F(Pppoe, PapThenAddresses) {
  AskFor(Pap);
  Exchange("c023 0201 0004", {});
  Exchange(LinkAck, {"c023 0102 000e 02 6162 06 736563726574"});
  EXPECT_FALSE(Host::Log().Contains("73 65"));
  Exchange("c023 0203 0004", {});
  Exchange("c023 0202 0004", {"8021 0103 0016 0306 00000000 8106 00000000 8306 00000000"});
  Exchange("8021 0101 0010 0306 0a000001 8106 00000000", {"8021 0401 000a 8106 00000000"});
  Exchange("8021 0403 000a 8306 00000000", {"8021 0104 0010 0306 00000000 8106 00000000"});
  Exchange("8021 0304 0010 0306 0a000002 8106 0a000035", {"8021 0105 0010 0306 0a000002 8106 0a000035"});
  Exchange("8021 0205 0004", {});
  Exchange("8021 0102 000a 0306 0a000001", {"8021 0202 000a 0306 0a000001"});
  Exchange("c023 0202 0004", {});
  EXPECT_TRUE(Link.Ppp().IsOpen());
  EXPECT_EQ(Dotted(Link.Ppp().Ipcp().LocalAddress()), "10.0.0.2");
  EXPECT_EQ(Dotted(Link.Ppp().Ipcp().PrimaryDns()), "10.0.0.53");

  Exchange("c021 0509 0004", {"c021 0609 0004"});
  EXPECT_TRUE(Link.HasFailed());
}

TEST_F(Pppoe, ChapAnswersOnlyWholeChallengesOnAnOpenLink) {
  const std::string Challenge = "c223 012a 0009 03 010203 41";
  AskFor(Chap);
  Exchange(Challenge, {});
  Exchange(LinkAck, {});
  Exchange("c223 032a 0004", {});
  Exchange("c223 012a 0008 04 010203", {});
  Exchange(Challenge, {"c223 022a 0017 10 58e55a07002cfe8e79e26a407cdff470 6162"});
  Exchange("c223 042a 0004", {});
  EXPECT_TRUE(Link.HasFailed());
  EXPECT_EQ(Link.Ppp().Phase(), PppPhase::Chap);
}

TEST_F(Pppoe, ALoginThatIsNeverAnsweredFails) {
  AskFor(Chap);
  Exchange(LinkAck, {});
  EXPECT_EQ(TicksUntilFailure(), 60);
}

TEST_F(Pppoe, WithoutALoginIpcpStartsAtOnceTakesANakOfStrangeOptionsAndNeedsAnAddress) {
  AskFor("");
  Exchange(LinkAck, {"8021 0102 0016 0306 00000000 8106 00000000 8306 00000000"});
  Exchange("8021 0302 0010 0306 0a000002 0206 002d0f01", {"8021 0103 0016 0306 0a000002 8106 00000000 8306 00000000"});
  Exchange("8021 0403 000a 0306 0a000002", {});
  EXPECT_TRUE(Link.HasFailed());
  EXPECT_EQ(Link.Ppp().Phase(), PppPhase::Ipcp);
}

TEST(Tunnel, ClampsTheSegmentSizeAtAnyAlignmentAndKeepsTheChecksumRight) {
  const VorlanPppoeData Session{.ClientAddress = Client, .ServerAddress = Server, .WireSessionId = {0x12, 0x34}};
  const auto Sum = [](ByteSpan Data) {
    uint32_t Total = 0;
    for (ByteReader In{Data}; !In.AtEnd();) Total += In.U16Be();
    return Total % 0xFFFF;
  };
  for (const auto& [Options, Offset] : {std::pair{"020405b4 01010101", 42}, {"01 020405b4 010101", 43}}) {
    const Bytes Syn = FromHex(
        std::string{"45000030 00004000 40060000 0a000001 0a000002 00501000 00000001 00000001 7012ffff abcd0000"} +
        Options);
    Bytes Frame = FromHex("020000000001 020000000002 8864 1100 1234 0032 0021" + HexDump(Syn) + "0000");
    const ByteSpan Datagram = ByteSpan{Frame}.first(Board::UnwrapDatagram(Session, Frame)).subspan(EthernetHeaderSize);
    ASSERT_EQ(Datagram.size(), Syn.size());
    EXPECT_EQ(ByteReader{Datagram.subspan(Offset)}.U16Be(), 1452);
    EXPECT_EQ(Sum(Datagram), Sum(Syn));
    EXPECT_EQ(Board::WrapDatagram(Session, Syn),
              FromHex("020000000002 020000000001 8864 1100 1234 0032 0021" + HexDump(Datagram)));
  }
}

}  // namespace
