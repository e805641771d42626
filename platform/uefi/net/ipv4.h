// The network stack from IPv4 upwards: DHCP, UDP and TCP.
#pragma once

#include "platform/uefi/net/link.h"

using EFI_IPv4_ADDRESS = std::array<uint8_t, 4>;

inline constexpr EFI_STATUS EFI_CONNECTION_FIN = EFI_ERROR_BIT | 104;

// We call none of its operations.
struct EFI_IP4_PROTOCOL {
  static constexpr EFI_GUID Guid = "41D94CD2-35B6-455A-8258-D4E51334AADD"_guid;
  static constexpr EFI_GUID ServiceGuid = "C51711E7-B4BF-404A-BFB8-0A048EF1FFE4"_guid;
};

// Withdrawn in UEFI 2.5. To the driver it marks the adapters that can take a fixed address.
struct EFI_IP4_CONFIG_PROTOCOL {
  static constexpr EFI_GUID Guid = "3B95AA31-3793-434B-8667-C8070892E05E"_guid;
  EFI_STATUS(EFIAPI* Start)(EFI_IP4_CONFIG_PROTOCOL* This, EFI_EVENT Done, EFI_EVENT Reconfigured);
  EFI_STATUS(EFIAPI* Stop)(EFI_IP4_CONFIG_PROTOCOL* This);
  EFI_STATUS(EFIAPI* GetData)(EFI_IP4_CONFIG_PROTOCOL* This, size_t* Size, void* Data);
};

struct EFI_DHCP4_CONFIG_DATA {
  uint32_t DiscoverTryCount;
  uint32_t* DiscoverTimeout;
  uint32_t RequestTryCount;
  uint32_t* RequestTimeout;
  EFI_IPv4_ADDRESS ClientAddress;
  void* Callback;
  void* CallbackContext;
  uint32_t OptionCount;
  const uint8_t* const* OptionList;  // Each option as on the wire.
};

enum EFI_DHCP4_STATE : uint32_t { Dhcp4Stopped, Dhcp4Init, Dhcp4Selecting, Dhcp4Requesting, Dhcp4Bound };

struct EFI_DHCP4_MODE_DATA {
  EFI_DHCP4_STATE State;
  EFI_DHCP4_CONFIG_DATA ConfigData;
  EFI_IPv4_ADDRESS ClientAddress;
  EFI_MAC_ADDRESS ClientMacAddress;
  EFI_IPv4_ADDRESS ServerAddress;
  EFI_IPv4_ADDRESS RouterAddress;
  EFI_IPv4_ADDRESS SubnetMask;
  uint32_t LeaseTime;
  void* ReplyPacket;
};

struct EFI_DHCP4_PROTOCOL {
  static constexpr EFI_GUID Guid = "8A219718-4EF5-4761-91C8-C0F04BDA9E56"_guid;
  static constexpr EFI_GUID ServiceGuid = "9D9A39D8-BD42-4A73-A4D5-8EE94BE11380"_guid;
  EFI_STATUS(EFIAPI* GetModeData)(EFI_DHCP4_PROTOCOL* This, EFI_DHCP4_MODE_DATA* Mode);
  EFI_STATUS(EFIAPI* Configure)(EFI_DHCP4_PROTOCOL* This, const EFI_DHCP4_CONFIG_DATA* Config);
  EFI_STATUS(EFIAPI* Start)(EFI_DHCP4_PROTOCOL* This, EFI_EVENT Done);
  void* RenewRebind;
  void* Release;
  EFI_STATUS(EFIAPI* Stop)(EFI_DHCP4_PROTOCOL* This);
};

struct EFI_UDP4_CONFIG_DATA {
  BOOLEAN AcceptBroadcast;
  BOOLEAN AcceptPromiscuous;
  BOOLEAN AcceptAnyPort;
  BOOLEAN AllowDuplicatePort;
  uint8_t TypeOfService;
  uint8_t TimeToLive;
  BOOLEAN DoNotFragment;
  uint32_t ReceiveTimeout;
  uint32_t TransmitTimeout;
  BOOLEAN UseDefaultAddress;
  EFI_IPv4_ADDRESS StationAddress;
  EFI_IPv4_ADDRESS SubnetMask;
  uint16_t StationPort;
  EFI_IPv4_ADDRESS RemoteAddress;
  uint16_t RemotePort;
};

struct EFI_UDP4_SESSION_DATA {
  EFI_IPv4_ADDRESS SourceAddress;
  uint16_t SourcePort;
  EFI_IPv4_ADDRESS DestinationAddress;
  uint16_t DestinationPort;
};

struct EFI_UDP4_TRANSMIT_DATA {
  EFI_UDP4_SESSION_DATA* UdpSessionData;
  EFI_IPv4_ADDRESS* GatewayAddress;
  uint32_t DataLength;
  uint32_t FragmentCount;
  EFI_FRAGMENT_DATA Fragment;
};

struct EFI_UDP4_RECEIVE_DATA {
  EFI_TIME TimeStamp;
  EFI_EVENT RecycleSignal;
  EFI_UDP4_SESSION_DATA UdpSession;
  uint32_t DataLength;
  uint32_t FragmentCount;
  EFI_FRAGMENT_DATA FirstFragment;  // The others follow it.
};

struct EFI_UDP4_PROTOCOL {
  static constexpr EFI_GUID Guid = "3AD9DF29-4501-478D-B1F8-7F7FE70E50F3"_guid;
  static constexpr EFI_GUID ServiceGuid = "83F01464-99BD-45E5-B383-AF6305D8E9E6"_guid;
  EFI_STATUS(EFIAPI* GetModeData)
  (EFI_UDP4_PROTOCOL* This, EFI_UDP4_CONFIG_DATA* Config, void* Ip4, void* Mnp, void* Snp);
  EFI_STATUS(EFIAPI* Configure)(EFI_UDP4_PROTOCOL* This, const EFI_UDP4_CONFIG_DATA* Config);
  void* Groups;
  EFI_STATUS(EFIAPI* Routes)
  (EFI_UDP4_PROTOCOL* This, BOOLEAN Delete, const EFI_IPv4_ADDRESS* Subnet, const EFI_IPv4_ADDRESS* Mask,
   const EFI_IPv4_ADDRESS* Gateway);
  EFI_STATUS(EFIAPI* Transmit)(EFI_UDP4_PROTOCOL* This, EFI_IO_TOKEN<EFI_UDP4_TRANSMIT_DATA>* Token);
  EFI_STATUS(EFIAPI* Receive)(EFI_UDP4_PROTOCOL* This, EFI_IO_TOKEN<EFI_UDP4_RECEIVE_DATA>* Token);
  EFI_STATUS(EFIAPI* Cancel)(EFI_UDP4_PROTOCOL* This, EFI_COMPLETION_TOKEN* Token);
  EFI_STATUS(EFIAPI* Poll)(EFI_UDP4_PROTOCOL* This);
};

struct EFI_TCP4_ACCESS_POINT {
  BOOLEAN UseDefaultAddress;
  EFI_IPv4_ADDRESS StationAddress;
  EFI_IPv4_ADDRESS SubnetMask;
  uint16_t StationPort;
  EFI_IPv4_ADDRESS RemoteAddress;
  uint16_t RemotePort;
  BOOLEAN ActiveFlag;
};

// Times are in seconds.
struct EFI_TCP4_OPTION {
  uint32_t ReceiveBufferSize;
  uint32_t SendBufferSize;
  uint32_t MaxSynBackLog;
  uint32_t ConnectionTimeout;
  uint32_t DataRetries;
  uint32_t FinTimeout;
  uint32_t TimeWaitTimeout;
  uint32_t KeepAliveProbes;
  uint32_t KeepAliveTime;
  uint32_t KeepAliveInterval;
  BOOLEAN EnableNagle;
  BOOLEAN EnableTimeStamp;
  BOOLEAN EnableWindowScaling;
  BOOLEAN EnableSelectiveAck;
  BOOLEAN EnablePathMtuDiscovery;
};

struct EFI_TCP4_CONFIG_DATA {
  uint8_t TypeOfService;
  uint8_t TimeToLive;
  EFI_TCP4_ACCESS_POINT AccessPoint;
  const EFI_TCP4_OPTION* ControlOption;
};

struct EFI_TCP4_TRANSMIT_DATA {
  BOOLEAN Push;
  BOOLEAN Urgent;
  uint32_t DataLength;
  uint32_t FragmentCount;
  EFI_FRAGMENT_DATA Fragment;
};

struct EFI_TCP4_RECEIVE_DATA {
  BOOLEAN UrgentFlag;
  uint32_t DataLength;
  uint32_t FragmentCount;
  EFI_FRAGMENT_DATA Fragment;
};

struct EFI_TCP4_CLOSE_TOKEN : EFI_COMPLETION_TOKEN {
  BOOLEAN AbortOnClose;
};

struct EFI_TCP4_PROTOCOL {
  static constexpr EFI_GUID Guid = "65530BC7-A359-410F-B010-5AADC7EC2B62"_guid;
  static constexpr EFI_GUID ServiceGuid = "00720665-67EB-4A99-BAF7-D3C33A1C7CC9"_guid;
  void* GetModeData;
  // With null it drops the connection, and ends every request that is under way.
  EFI_STATUS(EFIAPI* Configure)(EFI_TCP4_PROTOCOL* This, const EFI_TCP4_CONFIG_DATA* Config);
  EFI_STATUS(EFIAPI* Routes)
  (EFI_TCP4_PROTOCOL* This, BOOLEAN Delete, const EFI_IPv4_ADDRESS* Subnet, const EFI_IPv4_ADDRESS* Mask,
   const EFI_IPv4_ADDRESS* Gateway);
  EFI_STATUS(EFIAPI* Connect)(EFI_TCP4_PROTOCOL* This, EFI_COMPLETION_TOKEN* Token);
  void* Accept;
  EFI_STATUS(EFIAPI* Transmit)(EFI_TCP4_PROTOCOL* This, EFI_IO_TOKEN<EFI_TCP4_TRANSMIT_DATA>* Token);
  EFI_STATUS(EFIAPI* Receive)(EFI_TCP4_PROTOCOL* This, EFI_IO_TOKEN<EFI_TCP4_RECEIVE_DATA>* Token);
  EFI_STATUS(EFIAPI* Close)(EFI_TCP4_PROTOCOL* This, EFI_TCP4_CLOSE_TOKEN* Token);
  void* Cancel;
  EFI_STATUS(EFIAPI* Poll)(EFI_TCP4_PROTOCOL* This);
};
