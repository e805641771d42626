// The automaton by which two PPP peers agree on options (RFC 1661). LCP and IPCP each run one, with options of their
// own.
#pragma once

#include "update/net/ppp/packet.h"

// PPP keeps time in the ticks of the link's timer.
inline constexpr unsigned PppTicksPerSecond = 2;

// With the standard's numbers. We never close a link this way, so its two states for that are not used.
enum class PppState : uint8_t {
  Initial,
  Starting,
  Stopped = 3,
  Stopping = 5,
  RequestSent,
  AckReceived,
  AckSent,
  Opened
};

class Negotiation {
 public:
  Negotiation(PppCarrier& Carrier, PppProtocol Protocol) : mCarrier{Carrier}, mProtocol{Protocol} {}

  // From here on the peer's requests are answered.
  void Listen() { mState = PppState::RequestSent; }
  void Reset() { mState = PppState::Initial; }
  void LcpSendConfigReq();
  // Repeats a request that stays unanswered, and gives up in the end.
  void Tick();

  PppState State() const { return mState; }
  bool IsOpen() const { return mState == PppState::Opened; }
  bool HasFailed() const { return mState != PppState::Initial && !IsRunning(); }

 protected:
  ~Negotiation() = default;

  // What we have against a request. It is acknowledged when both stay empty.
  struct Objections {
    ByteWriter Naks;
    ByteWriter Rejects;
  };

  virtual Bytes RequestedOptions() const = 0;
  virtual bool HasProperSize(const PppOption& Option) const = 0;
  virtual Objections CheckRequest(const PppOptions& Options) = 0;
  // What the peer would have us ask for instead. Our next request follows.
  virtual void AdoptNak(const PppOptions& Options) = 0;
  // False when we cannot do without one of them.
  virtual bool DropRejected(const PppOptions& Options) = 0;
  // For the codes from Code-Reject on.
  virtual void InterpretOther(const LCP_PACKET& Packet) { LcpSendCodeReject(Packet); }

  // Runs a packet of the peer's through the automaton.
  void Interpret(const LCP_PACKET& Packet);
  bool IsRunning() const { return mState >= PppState::RequestSent; }
  void GiveUp();

  // The answers, each to the packet given.
  void LcpSendTerminateReq();
  void LcpSendTerminateAck(const LCP_PACKET& Request);
  void LcpSendCodeReject(const LCP_PACKET& Packet);
  void LcpSendAck(const LCP_PACKET& Request);
  void LcpSendNak(const LCP_PACKET& Request, ByteSpan Options);
  void LcpSendReject(const LCP_PACKET& Request, ByteSpan Options);
  void Send(ControlCode Code, uint8_t Identifier, ByteSpan Data);

 private:
  void InterpretConfigure(const LCP_PACKET& Packet);
  void OnRequest(const LCP_PACKET& Packet, const PppOptions& Options, const PppOptions& Malformed);
  void OnAck();
  void OnTerminateRequest(const LCP_PACKET& Packet);
  void OnTerminateAck();
  void RequestAgain();

  PppCarrier& mCarrier;
  PppProtocol mProtocol;
  PppState mState = PppState::Initial;
  std::optional<uint8_t> mRequestIdentifier;
  unsigned mTicksSinceRequest = 0;
  unsigned mResends = 0;
};
