#include "update/net/cable.h"

#include <optional>

#include "platform/uefi/pool.h"
#include "update/net/base/service_child.h"
#include "update/net/base/timing.h"

namespace {

constexpr uint64_t LeaseTimeout = TimerSeconds(11);

enum DhcpOption : uint8_t { SubnetMask = 1, Router = 3, DnsServers = 6, ParameterRequestList = 55 };
constexpr uint8_t WantedParameters[] = {ParameterRequestList, 3, SubnetMask, Router, DnsServers};

constexpr ChildTexts OpenFailures = {"Cable_Init create service child fail -%r!\n",
                                     "Cable_Init create service child fail -%r!\n",
                                     "Cable_Init open protocol fail -%r!\n"};

std::optional<EFI_DHCP4_MODE_DATA> CurrentLease(EFI_DHCP4_PROTOCOL* Dhcp) {
  EFI_DHCP4_MODE_DATA Mode{};
  if (EFI_ERROR(Dhcp->GetModeData(Dhcp, &Mode)) || Mode.State != Dhcp4Bound) return std::nullopt;
  return Mode;
}

EFI_STATUS RequestLease(EFI_DHCP4_PROTOCOL* Dhcp) {
  const uint8_t* const Options[] = {WantedParameters};
  const EFI_DHCP4_CONFIG_DATA Config{.OptionCount = std::size(Options), .OptionList = Options};
  EFI_STATUS Status = Dhcp->Configure(Dhcp, &Config);
  if (EFI_ERROR(Status)) return TraceFailure(Status, "Cable_Init DHCP configurature fail -%r!\n");

  bool Done = false;
  const Event Finished = Event::OnSignal(SetFlagOnEvent, &Done);
  if (!Finished) return TraceFailure(EFI_OUT_OF_RESOURCES, "Cable_Init create event fail -%r!\n");
  Status = Dhcp->Start(Dhcp, Finished.Get());
  if (EFI_ERROR(Status)) return TraceFailure(Status, "Cable_Init start fail -%r!\n");

  Status = PollUntil([&] { return Done; }, LeaseTimeout);
  // An exchange that is left running outlives our child, and makes the driver refuse the next attempt.
  if (EFI_ERROR(Status)) Dhcp->Stop(Dhcp);
  return TraceFailure(Status, "Cable_Init timeout fail -%r!\n");
}

}  // namespace

EFI_STATUS EFIAPI Cable_Init(CABLE_PROTOCOL* This, EFI_HANDLE Controller, NET_ROUTE_CONFIG* Lease) {
  if (!This || !Controller || !Lease) return TraceFailure(EFI_INVALID_PARAMETER, "Cable_Init invalid parameters!\n");
  ServiceChild<EFI_DHCP4_PROTOCOL> Dhcp;
  if (const EFI_STATUS Status = Dhcp.Open(Controller, This->ImageHandle, OpenFailures); EFI_ERROR(Status))
    return Status;

  if (CurrentLease(Dhcp)) {
    NetDebugPrint("Cable_Init DHCP already complete!\n");
  } else if (const EFI_STATUS Status = RequestLease(Dhcp); EFI_ERROR(Status)) {
    return Status;
  }
  const auto Mode = CurrentLease(Dhcp);
  if (!Mode) return TraceFailure(EFI_NO_MAPPING, "Cable_Init start fail -%r!\n");

  PoolBuffer Route = PoolBuffer::Copy(AsBytes(NET_ROUTE_ENTRY{.GatewayAddress = Mode->RouterAddress}));
  if (!Route) return EFI_OUT_OF_RESOURCES;
  *Lease = {Mode->ClientAddress, Mode->SubnetMask, 1, reinterpret_cast<NET_ROUTE_ENTRY*>(Route.Release())};
  NetDebugPrint("Cable_Init start success:\n");
  for (const EFI_IPv4_ADDRESS& Address : {Mode->ClientAddress, Mode->SubnetMask, Mode->RouterAddress})
    NetDebugPrint("    %d.%d.%d.%d\n", Address[0], Address[1], Address[2], Address[3]);
  return EFI_SUCCESS;
}
