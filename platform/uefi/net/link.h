// The network stack below IP: the adapter's driver, and the managed network that shares it out.
#pragma once

#include "platform/uefi/base.h"

using EthernetAddress = std::array<uint8_t, 6>;

struct EFI_MAC_ADDRESS {
  EthernetAddress Ethernet;
  uint8_t Padding[26];
};

// Makes the children through which a network driver is used. Each protocol names its own in `ServiceGuid`.
struct EFI_SERVICE_BINDING_PROTOCOL {
  EFI_STATUS(EFIAPI* CreateChild)(EFI_SERVICE_BINDING_PROTOCOL* This, EFI_HANDLE* Child);
  EFI_STATUS(EFIAPI* DestroyChild)(EFI_SERVICE_BINDING_PROTOCOL* This, EFI_HANDLE Child);
};

// The head of every network driver's request tokens.
struct EFI_COMPLETION_TOKEN {
  EFI_EVENT Event;
  EFI_STATUS Status;
};

template <typename Data>
struct EFI_IO_TOKEN : EFI_COMPLETION_TOKEN {
  Data* Packet;
};

struct EFI_FRAGMENT_DATA {
  uint32_t Length;
  void* Buffer;

  static EFI_FRAGMENT_DATA Of(ByteSpan Data) {
    return {static_cast<uint32_t>(Data.size()), const_cast<uint8_t*>(Data.data())};
  }
  ByteSpan Span() const { return {static_cast<const uint8_t*>(Buffer), Length}; }
};

struct EFI_SIMPLE_NETWORK_MODE {
  uint32_t State;
  uint32_t HwAddressSize;
  uint32_t MediaHeaderSize;
  uint32_t MaxPacketSize;
  uint32_t NvRamSize;
  uint32_t NvRamAccessSize;
  uint32_t ReceiveFilterMask;
  uint32_t ReceiveFilterSetting;
  uint32_t MaxMulticastFilterCount;
  uint32_t MulticastFilterCount;
  EFI_MAC_ADDRESS MulticastFilter[16];
  EFI_MAC_ADDRESS CurrentAddress;
  EFI_MAC_ADDRESS BroadcastAddress;
  EFI_MAC_ADDRESS PermanentAddress;
  uint8_t IfType;
  BOOLEAN MacAddressChangeable;
  BOOLEAN MultipleTxSupported;
  BOOLEAN MediaPresentSupported;
  BOOLEAN MediaPresent;
};
static_assert(sizeof(EFI_SIMPLE_NETWORK_MODE) == 656);

struct EFI_SIMPLE_NETWORK_PROTOCOL {
  static constexpr EFI_GUID Guid = "A19832B9-AC25-11D3-9A2D-0090273FC14D"_guid;
  uint64_t Revision;
  void* Start;
  void* Stop;
  void* Initialize;
  void* Reset;
  void* Shutdown;
  void* ReceiveFilters;
  void* StationAddress;
  void* Statistics;
  void* MulticastIpToMac;
  void* NvData;
  // Sent gets a buffer that Transmit no longer needs, or null.
  EFI_STATUS(EFIAPI* GetStatus)(EFI_SIMPLE_NETWORK_PROTOCOL* This, uint32_t* Interrupts, void** Sent);
  // With a HeaderSize other than 0 the driver fills in the frame's header from the last three arguments.
  EFI_STATUS(EFIAPI* Transmit)
  (EFI_SIMPLE_NETWORK_PROTOCOL* This, size_t HeaderSize, size_t Size, void* Frame, EFI_MAC_ADDRESS* Source,
   EFI_MAC_ADDRESS* Destination, uint16_t* Type);
  EFI_STATUS(EFIAPI* Receive)
  (EFI_SIMPLE_NETWORK_PROTOCOL* This, size_t* HeaderSize, size_t* Size, void* Frame, EFI_MAC_ADDRESS* Source,
   EFI_MAC_ADDRESS* Destination, uint16_t* Type);
  EFI_EVENT WaitForPacket;
  EFI_SIMPLE_NETWORK_MODE* Mode;
};

struct EFI_MANAGED_NETWORK_CONFIG_DATA {
  uint32_t ReceivedQueueTimeoutValue;
  uint32_t TransmitQueueTimeoutValue;
  uint16_t ProtocolTypeFilter;  // 0 lets every type pass.
  BOOLEAN EnableUnicastReceive;
  BOOLEAN EnableMulticastReceive;
  BOOLEAN EnableBroadcastReceive;
  BOOLEAN EnablePromiscuousReceive;
  BOOLEAN FlushQueuesOnReset;
  BOOLEAN EnableReceiveTimestamps;
  BOOLEAN DisableBackgroundPolling;
};

struct EFI_MANAGED_NETWORK_RECEIVE_DATA {
  EFI_TIME Timestamp;
  EFI_EVENT RecycleEvent;
  uint32_t PacketLength;
  uint32_t HeaderLength;
  uint32_t AddressLength;
  uint32_t DataLength;
  BOOLEAN BroadcastFlag;
  BOOLEAN MulticastFlag;
  BOOLEAN PromiscuousFlag;
  uint16_t ProtocolType;
  const EthernetAddress* DestinationAddress;
  const EthernetAddress* SourceAddress;
  const uint8_t* MediaHeader;
  const uint8_t* PacketData;
};

struct EFI_MANAGED_NETWORK_TRANSMIT_DATA {
  EFI_MAC_ADDRESS* DestinationAddress;
  EFI_MAC_ADDRESS* SourceAddress;
  uint16_t ProtocolType;
  uint32_t DataLength;
  uint16_t HeaderLength;
  uint16_t FragmentCount;
  EFI_FRAGMENT_DATA Fragment;
};

struct EFI_MANAGED_NETWORK_PROTOCOL {
  static constexpr EFI_GUID Guid = "7AB33A91-ACE5-4326-B572-E7EE33D39F16"_guid;
  static constexpr EFI_GUID ServiceGuid = "F36FF770-A7E1-42CF-9ED2-56F0F271F44C"_guid;
  using ReceiveToken = EFI_IO_TOKEN<EFI_MANAGED_NETWORK_RECEIVE_DATA>;
  using TransmitToken = EFI_IO_TOKEN<EFI_MANAGED_NETWORK_TRANSMIT_DATA>;

  EFI_STATUS(EFIAPI* GetModeData)
  (EFI_MANAGED_NETWORK_PROTOCOL* This, EFI_MANAGED_NETWORK_CONFIG_DATA* Config, EFI_SIMPLE_NETWORK_MODE* Mode);
  EFI_STATUS(EFIAPI* Configure)(EFI_MANAGED_NETWORK_PROTOCOL* This, const EFI_MANAGED_NETWORK_CONFIG_DATA* Config);
  void* MulticastIpToMac;
  void* Groups;
  EFI_STATUS(EFIAPI* Transmit)(EFI_MANAGED_NETWORK_PROTOCOL* This, TransmitToken* Token);
  EFI_STATUS(EFIAPI* Receive)(EFI_MANAGED_NETWORK_PROTOCOL* This, ReceiveToken* Token);
  EFI_STATUS(EFIAPI* Cancel)(EFI_MANAGED_NETWORK_PROTOCOL* This, EFI_COMPLETION_TOKEN* Token);
  EFI_STATUS(EFIAPI* Poll)(EFI_MANAGED_NETWORK_PROTOCOL* This);
};
