// PPP over Ethernet (RFC 2516): finds an access concentrator, gets a session from it, and runs PPP in that. It knows
// nothing of the network driver: it is given frames and timer ticks, and sends frames.
#pragma once

#include <functional>

#include "update/net/ppp/ppp_root.h"
#include "update/net/pppoe/frames.h"

enum class PppoeState : uint8_t { Idle, PadiSent, PadrSent, Session, Ended };

class PppoeLink final : PppCarrier {
 public:
  struct AnswerTexts {
    std::string_view NoHostUniq;
    std::string_view WrongLength;    // With the tag's length.
    std::string_view WrongHostUniq;  // With the number that came, and ours.
  };

  using FrameSender = std::function<void(Bytes Frame)>;

  PppoeLink(EthernetAddress LocalMac, const PPPOE_CONFIG& Config, FrameSender Send)
      : mLocalMac{LocalMac}, mSend{std::move(Send)}, mPpp{*this, Config} {}

  void StartDiscovery();
  void Receive_PPPOE_Frame(const EthernetHeader& Ethernet, ByteSpan Data);
  void Tick();
  void PPPOETerminate();

  PppoeState State() const { return mState; }
  bool IsDiscovering() const { return mState == PppoeState::PadiSent || mState == PppoeState::PadrSent; }
  bool HasFailed() const { return mState != PppoeState::Session || mPpp.HasFailed(); }  // Once discovery is over.
  const EthernetAddress& LocalMac() const { return mLocalMac; }
  const EthernetAddress& AcMac() const { return mAcMac; }
  uint16_t SessionId() const { return mSessionId; }
  PPP_ROOT& Ppp() { return mPpp; }

 private:
  void EnterDiscoveryStep(PppoeState Step);
  void SendDiscoveryRequest();
  void SendFrame(EtherType Type, PppoeCode Code, std::initializer_list<ByteSpan> Payload);
  void SendPacket(PppProtocol Protocol, uint8_t Code, uint8_t Identifier, ByteSpan Data) override;
  Bytes NewPppFrame(PppProtocol Protocol, uint8_t Code, uint8_t Identifier, ByteSpan Data) const;
  Bytes NewFrame(EtherType Type, PppoeCode Code, std::initializer_list<ByteSpan> Payload) const;
  void Transmit(EtherType Type, Bytes Frame);

  void OnDiscoveryFrame(const PppoeFrame& Frame);
  void OnPado(const PppoeFrame& Frame, const DiscoveryTags& Tags);
  void OnPads(const PppoeFrame& Frame, const DiscoveryTags& Tags);
  void OnPadt(const PppoeFrame& Frame);
  bool IsExpected(const PppoeFrame& Frame, PppoeState In) const;
  bool AnswersOurRequest(const DiscoveryTags& Tags, const AnswerTexts& Texts) const;
  bool IsOurSession(const PppoeFrame& Frame) const;

  EthernetAddress mLocalMac;
  FrameSender mSend;
  PPP_ROOT mPpp;

  PppoeState mState = PppoeState::Idle;
  EthernetAddress mAcMac = BroadcastMac;  // Until one has made an offer.
  std::optional<Bytes> mAcCookie;
  uint16_t mSessionId = 0;
  uint32_t mHostUniq = 0;
  unsigned mRetryCount = 0;
};
