// Adapters whose network drivers lead to scripted peers on the host: a name server behind UDP, a DHCP server behind
// DHCP, and a PPPoE access concentrator behind the managed network, which logs us in by PAP and hands out 10.0.0.2.
// Each installs its service binding on an adapter handle of its own.
#pragma once

#include <deque>

#include "platform/uefi/net/ipv4.h"
#include "platform/uefi/net/pppoe.h"

namespace Host {

class NameServer : public EFI_SERVICE_BINDING_PROTOCOL, public EFI_UDP4_PROTOCOL {
 public:
  NameServer();
  ~NameServer();

  EFI_HANDLE Adapter() const { return mAdapter; }

  EFI_IPv4_ADDRESS Answer{93, 184, 216, 34};
  bool Silent = false;         // Never answers.
  bool RefusesCancel = false;  // Keeps an overdue token.
  std::vector<Bytes> Queries;
  int LiveChildren = 0;

 private:
  EFI_STATUS OnQuery(EFI_IO_TOKEN<EFI_UDP4_TRANSMIT_DATA>& Token);
  void Deliver();

  EFI_HANDLE mAdapter = nullptr;
  std::deque<Bytes> mReplies;
  EFI_IO_TOKEN<EFI_UDP4_RECEIVE_DATA>* mReceive = nullptr;
  EFI_UDP4_RECEIVE_DATA mReceived{};
  Bytes mDatagram;
  EFI_EVENT mRecycle = nullptr;
};

class DhcpServer : public EFI_SERVICE_BINDING_PROTOCOL, public EFI_DHCP4_PROTOCOL {
 public:
  DhcpServer();
  ~DhcpServer();

  EFI_HANDLE Adapter() const { return mAdapter; }

  EFI_DHCP4_MODE_DATA Lease{.State = Dhcp4Bound,
                            .ClientAddress = {10, 0, 0, 2},
                            .RouterAddress = {10, 0, 0, 1},
                            .SubnetMask = {255, 255, 255, 0}};
  int Exchanges = 0;
  int LiveChildren = 0;

 private:
  EFI_HANDLE mAdapter = nullptr;
  bool mBound = false;
};

class Concentrator : public EFI_SERVICE_BINDING_PROTOCOL, public EFI_MANAGED_NETWORK_PROTOCOL {
 public:
  static constexpr EthernetAddress ClientMac{2, 0, 0, 0, 0, 1}, AcMac{2, 0, 0, 0, 0, 2};
  static constexpr uint16_t SessionId = 0x1234;

  Concentrator();
  ~Concentrator();

  EFI_HANDLE Adapter() const { return mAdapter; }

  EFI_STATUS ConfigureResult = EFI_SUCCESS;  // Of every Configure with data.
  bool Terminated = false;                   // A PADT came.
  std::string SeenLogin;                     // The PAP request's name and password, as they came.
  int LiveChildren = 0;

 private:
  void OnFrame(ByteSpan Frame);
  void OnSession(uint16_t Protocol, ByteSpan Packet);
  void SendDiscovery(uint8_t Code, uint16_t Session, ByteSpan Tags);
  void SendPpp(uint16_t Protocol, uint8_t Code, uint8_t Identifier, ByteSpan Data);
  void Deliver();

  EFI_HANDLE mAdapter = nullptr;
  struct Ip4Driver : EFI_SERVICE_BINDING_PROTOCOL, EFI_IP4_PROTOCOL {
    int LiveChildren = 0;
  } mIp4;
  std::deque<Bytes> mReplies;
  ReceiveToken* mReceive = nullptr;
  EFI_MANAGED_NETWORK_RECEIVE_DATA mReceived{};
  Bytes mFrame;
  EFI_EVENT mRecycle = nullptr;
};

}  // namespace Host
