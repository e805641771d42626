// One TCP connection. Every wait has a limit, and every failure drops the connection.
#pragma once

#include "update/net/base/routes.h"
#include "update/net/base/service_child.h"

class TCP4_SESSION {
 public:
  ~TCP4_SESSION() { TcpClose(); }

  EFI_STATUS Connect(const NetPath& Path);
  EFI_STATUS Transmit(ByteSpan Data);
  // The segment lasts until the next call. EFI_CONNECTION_FIN once the peer has closed and all its data was read.
  EFI_STATUS Receive(ByteSpan& Segment);
  EFI_STATUS Disconnect();  // In agreement with the peer.
  void TcpClose();          // At once.

 private:
  static constexpr size_t SegmentSize = 4096;

  EFI_STATUS TcpConfigure(const NetPath& Path);
  template <typename TokenType>
  EFI_STATUS Perform(EFI_STATUS (EFIAPI* EFI_TCP4_PROTOCOL::*Request)(EFI_TCP4_PROTOCOL*, TokenType*), TokenType Token,
                     uint64_t Limit);

  ServiceChild<EFI_TCP4_PROTOCOL> mTcp4;
  std::array<uint8_t, SegmentSize> mSegment;
};
