// Runs a PPPoE link on an adapter. Frames and timer ticks are handled at TPL_CALLBACK, so the link stays alive, and
// answers the peer, whatever the rest of the driver is doing.
#pragma once

#include "platform/protocols/pppoe_session.h"
#include "platform/uefi/event.h"
#include "update/net/base/service_child.h"
#include "update/net/base/timing.h"
#include "update/net/pppoe/pppoe_link.h"

class PPPOE_SERVICE {
 public:
  explicit PPPOE_SERVICE(EFI_HANDLE ImageHandle) : mImageHandle{ImageHandle} {}
  ~PPPOE_SERVICE() { Stop(); }

  // Completes the caller's configuration.
  EFI_STATUS Init(EFI_HANDLE Adapter, PPPOE_CONFIG& Config);
  EFI_STATUS Discovery();
  EFI_STATUS Session(EFI_IPv4_ADDRESS& Client, EFI_IPv4_ADDRESS& DnsServer);
  // Ends the session, gives the adapter back and forgets the password, even when the adapter refuses to be set back
  // for discovery; that refusal is the result.
  EFI_STATUS Stop();

 private:
  static void EFIAPI OnFrame(EFI_EVENT, void* Service);
  static void EFIAPI OnTimer(EFI_EVENT, void* Service);

  EFI_STATUS OpenAdapter(EFI_HANDLE Adapter);
  EFI_STATUS ArmReceive();
  void PPPOE_Send_Frame(Bytes Frame);
  EFI_STATUS Init_MnpConfig();
  EFI_STATUS ReportFailure();

  EFI_HANDLE mImageHandle;
  ServiceChild<EFI_MANAGED_NETWORK_PROTOCOL> mMnp;
  ServiceChild<EFI_IP4_PROTOCOL> mIp4;  // Held so that we fail early on an adapter that could not carry IP.
  EFI_SIMPLE_NETWORK_MODE mSnpMode{};
  std::optional<PppoeLink> mLink;
  EFI_MANAGED_NETWORK_PROTOCOL::ReceiveToken mRxToken{};
  Event mReceived;
  Event mTimer;
  VorlanPppoeData* mPublished = nullptr;
  std::optional<WaitWatch> mLinkWatch;  // While the session is up, what goes over it stops waiting once it ends.
};

// For an instance that PPPOEInit made. It stops the session first.
void FreePppoeService(PPPOE_SERVICE* Service);
