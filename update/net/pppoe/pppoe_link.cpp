#include "update/net/pppoe/pppoe_link.h"

#include <algorithm>

#include "update/net/base/debug.h"
#include "update/net/base/text.h"

namespace {

constexpr std::string_view ServiceName = "BIOS";
constexpr unsigned MaxRetries = 5;

bool IsOurService(ByteSpan Name) { return AsText(Name) == ServiceName; }

bool IsUsableOffer(const PppoeFrame& Frame, const DiscoveryTags& Tags) {
  if (Frame.Header.SessionId != 0) return Refuse("PADO with nonzero session id\n");
  if (!Tags.AcName) return Refuse("ACName == NULL\n");
  if (!Tags.Error.empty()) return Refuse("ERROR Type\n");
  return std::ranges::any_of(Tags.ServiceNames, IsOurService) || Refuse("CheckPassFlag = 0\n");
}

}  // namespace

void PppoeLink::StartDiscovery() { EnterDiscoveryStep(PppoeState::PadiSent); }

// Only progress renews the retries. Were it any answer, a server that keeps giving useless ones would hold us for ever.
void PppoeLink::EnterDiscoveryStep(PppoeState Step) {
  mState = Step;
  mRetryCount = 0;
  SendDiscoveryRequest();
}

void PppoeLink::Tick() {
  if (mState == PppoeState::Session) mPpp.Tick();
  if (!IsDiscovering()) return;
  const char* Request = mState == PppoeState::PadiSent ? "PADI" : "PADR";
  if (mRetryCount++ < MaxRetries) {
    NetDebugPrint("PPPOE Debug Message:sending %a\n", Request);
    SendDiscoveryRequest();
  } else {
    NetDebugPrint("PPPOE Debug Message:%a retries exceeded\n", Request);
    PPPOETerminate();
  }
}

void PppoeLink::PPPOETerminate() {
  NetDebugPrint("PPPOETerminate\n");
  if (std::exchange(mState, PppoeState::Idle) == PppoeState::Session)
    SendFrame(EtherType::PppoeDiscovery, PppoeCode::Padt, {});
}

void PppoeLink::SendDiscoveryRequest() {
  ByteWriter Tags;
  AppendTag(Tags, PppoeTag::ServiceName, ElementBytes(ServiceName));
  AppendTag(Tags, PppoeTag::HostUniq, AsBytes(++mHostUniq));
  if (mAcCookie) AppendTag(Tags, PppoeTag::AcCookie, *mAcCookie);
  SendFrame(EtherType::PppoeDiscovery, mState == PppoeState::PadiSent ? PppoeCode::Padi : PppoeCode::Padr,
            {Tags.Span()});
}

void PppoeLink::SendPacket(PppProtocol Protocol, uint8_t Code, uint8_t Identifier, ByteSpan Data) {
  Data = Data.first(std::min(Data.size(), MaxPppDataSize));
  ByteWriter Header;
  Header.U16Be(static_cast<uint16_t>(Protocol))
      .U8(Code)
      .U8(Identifier)
      .U16Be(static_cast<uint16_t>(PppHeaderSize + Data.size()));
  SendFrame(EtherType::PppoeSession, PppoeCode::Session, {Header.Span(), Data});
}

void PppoeLink::SendFrame(EtherType Type, PppoeCode Code, std::initializer_list<ByteSpan> Payload) {
  const EthernetHeader Ethernet{mAcMac, mLocalMac, Type};
  Bytes Frame = BuildPppoeFrame(Ethernet, {.Code = Code, .SessionId = mSessionId}, Payload);
  TracePppoeFrame("PPPOE_Send_Frame", *ParsePppoeFrame(Ethernet, ByteSpan{Frame}.subspan(EthernetHeaderSize)));
  mSend(std::move(Frame));
}

void PppoeLink::Receive_PPPOE_Frame(const EthernetHeader& Ethernet, ByteSpan Data) {
  if (Ethernet.Type != EtherType::PppoeDiscovery && Ethernet.Type != EtherType::PppoeSession) return;
  const auto Frame = ParsePppoeFrame(Ethernet, Data);
  if (!Frame) return;
  TracePppoeFrame("Receive_PPPOE_Frame", *Frame);
  if (Ethernet.Type == EtherType::PppoeDiscovery) return OnDiscoveryFrame(*Frame);
  if (IsExpected(*Frame, PppoeState::Session) && IsOurSession(*Frame)) mPpp.Receive(Frame->Payload);
}

void PppoeLink::OnDiscoveryFrame(const PppoeFrame& Frame) {
  const auto Tags = ParseDiscoveryTags(Frame.Payload);
  if (!Tags) return NetDebugPrint("Tags is Invalid\n");
  switch (Frame.Header.Code) {
    case PppoeCode::Pado: return OnPado(Frame, *Tags);
    case PppoeCode::Pads: return OnPads(Frame, *Tags);
    case PppoeCode::Padt: return OnPadt(Frame);
    default: return NetDebugPrint("PPPOE Debug Message: unkown packet code 0x%x\n", Frame.Header.Code);
  }
}

void PppoeLink::OnPado(const PppoeFrame& Frame, const DiscoveryTags& Tags) {
  NetDebugPrint("PPPOE Receive PADO\n");
  if (!IsExpected(Frame, PppoeState::PadiSent) || !AnswersOurRequest(Tags) || !IsUsableOffer(Frame, Tags)) return;
  NetDebugPrint("Received ACName is %a\n", AsText(*Tags.AcName));
  mAcMac = Frame.Ethernet.Source;
  if (Tags.AcCookie) mAcCookie.emplace(Tags.AcCookie->begin(), Tags.AcCookie->end());
  EnterDiscoveryStep(PppoeState::PadrSent);
}

void PppoeLink::OnPads(const PppoeFrame& Frame, const DiscoveryTags& Tags) {
  NetDebugPrint("PPPOE Receive PADS\n");
  if (!IsExpected(Frame, PppoeState::PadrSent) || !AnswersOurRequest(Tags)) return;
  if (!Tags.Error.empty()) return NetDebugPrint("ErrorType: %a\n", Tags.Error);
  if (Tags.ServiceNames.empty()) return;
  NetDebugPrint("ServiceName = %a\n", AsText(Tags.ServiceNames.back()));
  mSessionId = Frame.Header.SessionId;
  mState = PppoeState::Session;
  if (!IsOurService(Tags.ServiceNames.back())) PPPOETerminate();
}

void PppoeLink::OnPadt(const PppoeFrame& Frame) {
  if (Frame.Header.SessionId == 0) return NetDebugPrint("PADT with 0 session id\n");
  if (!IsExpected(Frame, PppoeState::Session) || Frame.Header.SessionId != mSessionId) return;
  NetDebugPrint("PPPOEReceivePADT\n");
  mState = PppoeState::Ended;
}

bool PppoeLink::IsExpected(const PppoeFrame& Frame, PppoeState In) const {
  if (Frame.Ethernet.Destination != mLocalMac) return Refuse("Packet is not directly for us\n");
  if (mState != In) return Refuse("State Error: %d\n", mState);
  return mState == PppoeState::PadiSent || Frame.Ethernet.Source == mAcMac ||
         Refuse("Packet not from expected server\n");
}

bool PppoeLink::AnswersOurRequest(const DiscoveryTags& Tags) const {
  if (!Tags.HostUniq) return Refuse("HaveHostUniq = 0\n");
  if (Tags.HostUniq->size() != sizeof(mHostUniq))
    return Refuse("Host-Uniq tag has wrong length: %x\n", Tags.HostUniq->size());
  const uint32_t Echoed = ByteReader{*Tags.HostUniq}.U32();
  return Echoed == mHostUniq || Refuse("HostUniq = %x PPPOEService->PPPOEHostUniq = %x\n", Echoed, mHostUniq);
}

bool PppoeLink::IsOurSession(const PppoeFrame& Frame) const {
  if (Frame.Header.Code != PppoeCode::Session) return Refuse("Session stage packet with non-0 code\n");
  return Frame.Header.SessionId == mSessionId || Refuse("Session id is no match\n");
}
