// Datagrams to and from one peer.
#pragma once

#include "update/net/base/routes.h"
#include "update/net/base/service_child.h"

class UDP4_SESSION {
 public:
  EFI_STATUS Open(const NetPath& Path);
  bool IsOpen() const { return mUdp4 != nullptr; }

  // Each gives EFI_TIMEOUT after ten seconds.
  EFI_STATUS UdpTransmit(ByteSpan Datagram);
  EFI_STATUS UDPReceive(Bytes& Datagram);

 private:
  EFI_STATUS UdpConfigure(const NetPath& Path);

  ServiceChild<EFI_UDP4_PROTOCOL> mUdp4;
  EFI_UDP4_SESSION_DATA mSessionData{};
};
