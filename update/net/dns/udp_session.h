// Datagrams to and from one peer.
#pragma once

#include <optional>

#include "update/net/base/routes.h"
#include "update/net/base/service_child.h"
#include "update/net/base/timing.h"

class UDP4_SESSION {
 public:
  NetPath Path;

  // A child on the path's adapter, configured for the path, with its routes.
  EFI_STATUS Open();
  bool IsOpen() const { return mUdp4 != nullptr; }
  // As the driver reported it once configured, with the port that it chose.
  const EFI_UDP4_CONFIG_DATA& ConfigData() const { return mConfig; }

  // Each gives EFI_TIMEOUT after ten seconds.
  EFI_STATUS UdpTransmit(ByteSpan Datagram);
  EFI_STATUS UDPReceive(Bytes& Datagram);

 private:
  EFI_STATUS UdpOpen();
  void UdpClose();
  EFI_STATUS UdpInitTokens();
  EFI_STATUS UdpConfigure();
  EFI_STATUS UdpAddRoutes();
  // The trace says NotTaken when the driver refuses the request, and Done when it completes in time.
  template <typename TokenType>
  EFI_STATUS Perform(EFI_STATUS(EFIAPI* Request)(EFI_UDP4_PROTOCOL*, TokenType*), TokenType& Token,
                     Completion& Finished, std::string_view NotTaken, std::string_view Done);

  ServiceChild<EFI_UDP4_PROTOCOL> mUdp4;
  std::optional<Completion> mTransmitted;
  std::optional<Completion> mReceived;
  EFI_UDP4_CONFIG_DATA mConfig{};
  EFI_UDP4_SESSION_DATA mSessionData{};
};
