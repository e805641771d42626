#include "update/net/pppoe/pppoe_link.h"

#include <algorithm>

#include "update/net/base/debug.h"
#include "update/net/base/text.h"

namespace {

constexpr std::string_view ServiceName = "BIOS";
constexpr unsigned MaxRetries = 5;

bool IsOurService(ByteSpan Name) { return AsText(Name) == ServiceName; }

// An offer and a confirmation are refused in words of their own.
constexpr PppoeLink::AnswerTexts PadoTexts = {"HaveHostUniq = 0\n", "Host-Uniq tag has wrong length: %x\n",
                                              "HostUniq = %x PPPOEService->PPPOEHostUniq = %x\n"};
constexpr PppoeLink::AnswerTexts PadsTexts = {"", "Host-Uniq tag has wrong length: %d\n", "wrong Host-Uniq: 0x%x\n"};

bool IsUsableOffer(const PppoeFrame& Frame, const DiscoveryTags& Tags) {
  if (Frame.Header.SessionId != 0) return Refuse("PADO with nonzero session id\n");
  if (!Tags.AcName) return Refuse("ACName == NULL\n");
  if (!Tags.Error.empty()) return Refuse("ERROR Type\n");
  return std::ranges::any_of(Tags.ServiceNames, IsOurService) || Refuse("CheckPassFlag = %x\n", 0);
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
  const bool Offering = mState == PppoeState::PadiSent;
  switch (mState) {
    case PppoeState::Session: return mPpp.Tick();
    case PppoeState::PadiSent: NetDebugPrint("PPPOE Debug Message:Timing State PADI\n"); break;
    case PppoeState::PadrSent: NetDebugPrint("PPPOE Debug Message:Timing State PADR"); break;
    default: return NetDebugPrint("PPPOE Debug Message:strange state %d\n", mState);
  }
  if (mRetryCount++ < MaxRetries) {
    NetDebugPrint(Offering ? "PPPOE Debug Message:sending PADI\n" : "PPPOE Debug Message:sending PADR\n");
    SendDiscoveryRequest();
  } else {
    NetDebugPrint(Offering ? "PPPOE Debug Message:PADI retries exceeded\n"
                           : "PPPOE Debug Message:PADR retries exceeded\n");
    PPPOETerminate();
  }
}

void PppoeLink::PPPOETerminate() {
  NetDebugPrint("PPPOETerminate\n");
  if (mState == PppoeState::Idle) return NetDebugPrint("PPPOE Current State is IDLE\n");
  if (mState == PppoeState::Session) SendFrame(EtherType::PppoeDiscovery, PppoeCode::Padt, {});
  mState = PppoeState::Idle;
  NetDebugPrint("PPPOEState set to IDLE\n");
  mAcCookie.reset();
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
  Transmit(EtherType::PppoeSession, NewPppFrame(Protocol, Code, Identifier, Data));
}

// A session frame to the access concentrator that carries one PPP packet. Data that would exceed the MRU is cut off.
Bytes PppoeLink::NewPppFrame(PppProtocol Protocol, uint8_t Code, uint8_t Identifier, ByteSpan Data) const {
  Data = Data.first(std::min(Data.size(), MaxPppDataSize));
  ByteWriter Header;
  Header.U16Be(static_cast<uint16_t>(Protocol))
      .U8(Code)
      .U8(Identifier)
      .U16Be(static_cast<uint16_t>(PppHeaderSize + Data.size()));
  return NewFrame(EtherType::PppoeSession, PppoeCode::Session, {Header.Span(), Data});
}

Bytes PppoeLink::NewFrame(EtherType Type, PppoeCode Code, std::initializer_list<ByteSpan> Payload) const {
  return BuildPppoeFrame({mAcMac, mLocalMac, Type}, {.Code = Code, .SessionId = mSessionId}, Payload);
}

void PppoeLink::SendFrame(EtherType Type, PppoeCode Code, std::initializer_list<ByteSpan> Payload) {
  Transmit(Type, NewFrame(Type, Code, Payload));
}

void PppoeLink::Transmit(EtherType Type, Bytes Frame) {
  const EthernetHeader Ethernet{mAcMac, mLocalMac, Type};
  TracePppoeFrame(FrameDirection::Sent, *ParsePppoeFrame(Ethernet, ByteSpan{Frame}.subspan(EthernetHeaderSize)));
  mSend(std::move(Frame));
}

void PppoeLink::Receive_PPPOE_Frame(const EthernetHeader& Ethernet, ByteSpan Data) {
  if (Ethernet.Type != EtherType::PppoeDiscovery && Ethernet.Type != EtherType::PppoeSession) return;
  NetDebugPrint("PPPOE Input Frame\n");
  const bool Discovering = Ethernet.Type == EtherType::PppoeDiscovery;
  NetDebugPrint(Discovering ? "Receive Discovery Session\n" : "Receive Session Phase\n");
  const auto Frame = ParsePppoeFrame(Ethernet, Data);
  if (!Frame) return;
  TracePppoeFrame(FrameDirection::Received, *Frame);
  if (Discovering) return OnDiscoveryFrame(*Frame);
  if (IsExpected(*Frame, PppoeState::Session) && IsOurSession(*Frame)) mPpp.Receive(Frame->Payload);
}

void PppoeLink::OnDiscoveryFrame(const PppoeFrame& Frame) {
  if (Frame.Ethernet.Destination == BroadcastMac)
    return NetDebugPrint(Frame.Header.Code == PppoeCode::Padt ? "PADT Destion is broadcast address\n"
                                                              : "PADO Destion is broadcast address\n");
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
  if (!IsExpected(Frame, PppoeState::PadiSent) || !AnswersOurRequest(Tags, PadoTexts) || !IsUsableOffer(Frame, Tags))
    return;
  NetDebugPrint("Received ACName is %s\n", Widen(AsText(*Tags.AcName)));
  mAcMac = Frame.Ethernet.Source;
  if (Tags.AcCookie) mAcCookie.emplace(Tags.AcCookie->begin(), Tags.AcCookie->end());
  EnterDiscoveryStep(PppoeState::PadrSent);
}

void PppoeLink::OnPads(const PppoeFrame& Frame, const DiscoveryTags& Tags) {
  NetDebugPrint("PPPOE Receive PADS\n");
  if (!IsExpected(Frame, PppoeState::PadrSent) || Tags.ServiceNames.empty() || !AnswersOurRequest(Tags, PadsTexts))
    return;
  if (!Tags.Error.empty()) return NetDebugPrint("ErrorType: %s\n", Widen(Tags.Error));
  for (size_t Index = 1; Index < Tags.ServiceNames.size(); ++Index) {
    NetDebugPrint("ServiceName = %a\n", AsText(Tags.ServiceNames[Index - 1]));
    NetDebugPrint("more than one service name received\n");
  }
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

bool PppoeLink::AnswersOurRequest(const DiscoveryTags& Tags, const AnswerTexts& Texts) const {
  if (!Tags.HostUniq) return Refuse(Texts.NoHostUniq);
  if (Tags.HostUniq->size() != sizeof(mHostUniq)) return Refuse(Texts.WrongLength, Tags.HostUniq->size());
  const uint32_t Echoed = ByteReader{*Tags.HostUniq}.U32();
  return Echoed == mHostUniq || Refuse(Texts.WrongHostUniq, Echoed, mHostUniq);
}

bool PppoeLink::IsOurSession(const PppoeFrame& Frame) const {
  if (Frame.Header.Code != PppoeCode::Session) return Refuse("Session stage packet with non-0 code\n");
  return Frame.Header.SessionId == mSessionId || Refuse("Session id is no match\n");
}
