// One TCP connection. Every wait has a limit, and every failure drops the connection.
#pragma once

#include <functional>
#include <optional>

#include "update/net/base/routes.h"
#include "update/net/base/service_child.h"
#include "update/net/base/timing.h"

class TCP4_SESSION {
 public:
  NetPath Path;
  // Called after each segment that arrives, so that a caller can show how far a transfer has come.
  std::function<void()> OnSegment;

  ~TCP4_SESSION() { TcpClose(); }

  // To the path's remote end, anew.
  EFI_STATUS Connect();
  // As last configured.
  const EFI_TCP4_CONFIG_DATA& ConfigData() const { return mConfig; }
  EFI_STATUS HttpTransmit(ByteSpan Request);
  // The segment lasts until the next call. EFI_CONNECTION_FIN once the peer has closed and all its data was read.
  EFI_STATUS Receive(ByteSpan& Segment);
  EFI_STATUS Disconnect();  // In agreement with the peer.
  void TcpClose();          // At once.

 private:
  static constexpr size_t SegmentSize = 4096;

  EFI_STATUS TcpOpen();
  EFI_STATUS TcpInitTokens();
  EFI_STATUS TcpConfigure();
  EFI_STATUS TcpAddRoutes();
  // The trace says NotTaken when the driver refuses the request, and Done when it completes in time.
  template <typename TokenType>
  EFI_STATUS Perform(EFI_STATUS (EFIAPI* EFI_TCP4_PROTOCOL::*Request)(EFI_TCP4_PROTOCOL*, TokenType*), TokenType Token,
                     std::optional<Completion>& Finished, uint64_t Limit, std::string_view NotTaken = {},
                     std::string_view Done = {});

  ServiceChild<EFI_TCP4_PROTOCOL> mTcp4;
  EFI_TCP4_CONFIG_DATA mConfig{};
  std::optional<Completion> mConnected;
  std::optional<Completion> mTransmitted;
  std::optional<Completion> mReceived;
  std::optional<Completion> mClosed;
  std::array<uint8_t, SegmentSize> mSegment;
};
