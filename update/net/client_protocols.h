// The network client, as the five protocols through which it is used. It drives the platform's IPv4 stack and adds
// what that lacks. Every operation blocks for a bounded time, and reports only to the debug trace.
//
// A DeviceHandle operation lists the adapters that it can use, in a pool buffer that the caller frees. An Init
// operation makes an instance that the caller owns.
#pragma once

#include "update/net/base/routes.h"

class UDP4_SESSION;
class TCP4_SESSION;
class PPPOE_SERVICE;
struct IDX_DATA;

// The records that pass between the client and its caller are plain, so that any driver can fill and read them. Each
// instance is made in pool memory by its Init operation; the caller releases it with the Free function of its client.

struct DNS_INSTANCE {
  const NET_ROUTE_CONFIG* RouteConfig;
  UDP4_SESSION* Session;
  EFI_HANDLE ImageHandle;
  EFI_HANDLE ControllerHandle;
  const EFI_UDP4_CONFIG_DATA* Udp4CfgData;
  uint16_t TransactionId;
};

struct HTTP_INSTANCE {
  static constexpr size_t FileNameSize = 128;

  const NET_ROUTE_CONFIG* RouteConfig;
  uint8_t* Rom;  // The unpacked firmware of the last download.
  size_t RomSize;
  uint8_t* ZipData;  // The last download as it came.
  size_t zipRomSize;
  char16_t outFileName[FileNameSize];  // The archive member's name.
  TCP4_SESSION* Session;
  EFI_HANDLE ImageHandle;
  EFI_HANDLE ControllerHandle;
  uint8_t IndexCount;
  IDX_DATA* IdexDataptr;  // The releases of the last GET_Idx.
  const EFI_TCP4_CONFIG_DATA* Tcp4CfgData;
};

// What PPPOEInit needs of the caller: the login, and name servers to propose (0.0.0.0 asks for the peer's). It fills
// in the rest, and discovery records what the access concentrator said. The caller wipes the password.
struct PPPOE_CONFIG {
  static constexpr size_t MaxLoginLength = 40;

  const uint8_t* ServiceName;
  uint32_t ServiceNameLength;
  const uint8_t* ACName;
  uint32_t ACNameLength;
  const uint8_t* ACCookie;
  uint32_t ACCookieLength;
  uint32_t RetryCount;
  uint16_t CurrentProtocol;
  uint16_t LcpRequestLength;
  uint16_t Mru;
  uint8_t AccmOption;
  uint8_t MruOption;
  uint8_t LoginNameLength;
  uint8_t LoginPasswordLength;
  char Login_Name[MaxLoginLength + 1];
  char Login_Password[MaxLoginLength + 1];
  EFI_IPv4_ADDRESS RequestAddress;
  EFI_IPv4_ADDRESS RequestDns1;
  EFI_IPv4_ADDRESS RequestDns2;
};

// A link by DHCP.
struct CABLE_PROTOCOL {
  static constexpr EFI_GUID Guid = "AD5308BB-8507-4A42-A917-45370EDBCFFB"_guid;
  EFI_HANDLE ImageHandle;
  EFI_STATUS(EFIAPI* DeviceHandle)(CABLE_PROTOCOL* This, size_t* Count, EFI_HANDLE** Handles);
  // The lease's one route is a pool buffer that the caller frees.
  EFI_STATUS(EFIAPI* Start)(CABLE_PROTOCOL* This, EFI_HANDLE Controller, NET_ROUTE_CONFIG* Lease);
  // The lease stays with the platform's driver.
  EFI_STATUS(EFIAPI* Stop)(CABLE_PROTOCOL* This);
};

// A link by PPP over Ethernet.
struct PPPOE_PROTOCOL {
  static constexpr EFI_GUID Guid = "22F737C9-F55B-4DAF-AC4E-D75EB60FE65A"_guid;
  EFI_HANDLE ImageHandle;
  EFI_HANDLE ControllerHandle;
  EFI_STATUS(EFIAPI* DeviceHandle)(PPPOE_PROTOCOL* This, size_t* Count, EFI_HANDLE** Handles);
  EFI_STATUS(EFIAPI* PPPOEInit)
  (PPPOE_PROTOCOL* This, EFI_HANDLE Controller, PPPOE_SERVICE** Instance, PPPOE_CONFIG* Config);
  EFI_STATUS(EFIAPI* Discovery)(PPPOE_PROTOCOL* This, PPPOE_SERVICE* Instance);
  EFI_STATUS(EFIAPI* Session)
  (PPPOE_PROTOCOL* This, PPPOE_SERVICE* Instance, EFI_IPv4_ADDRESS* Client, EFI_IPv4_ADDRESS* DnsServer);
  EFI_STATUS(EFIAPI* PPPOE_Stop)(PPPOE_PROTOCOL* This, PPPOE_SERVICE* Instance);
};

// DNSInit takes its addresses from the first two; a lookup leaves its answer in the third, for HTTPConnect.
inline EFI_IPv4_ADDRESS gDnsServerAddress;
inline EFI_IPv4_ADDRESS gDnsStationAddress;
inline EFI_IPv4_ADDRESS gResolvedAddress;

// A warning, not an error: the server answered, but with no address.
inline constexpr EFI_STATUS DNS_NO_ADDRESS = 1;

struct DNS_PROTOCOL {
  static constexpr EFI_GUID Guid = "523E5D4F-0EEA-44E3-9513-D15B92D20F96"_guid;
  EFI_HANDLE ImageHandle;
  EFI_HANDLE ControllerHandle;
  EFI_STATUS(EFIAPI* DNSDeviceHandle)(DNS_PROTOCOL* This, size_t* Count, EFI_HANDLE** Handles);
  EFI_STATUS(EFIAPI* DNSInit)(DNS_PROTOCOL* This, DNS_INSTANCE** Instance, EFI_IPv4_ADDRESS SubnetMask);
  EFI_STATUS(EFIAPI* DNSConnect)
  (DNS_PROTOCOL* This, EFI_HANDLE Device, const NET_ROUTE_CONFIG* Routes, DNS_INSTANCE* Instance);
  EFI_STATUS(EFIAPI* GetIPbyName)(DNS_PROTOCOL* This, DNS_INSTANCE* Instance, const char* Host);
  // Looks up the primary update server.
  EFI_STATUS(EFIAPI* DNS_GetIdxIPbyName)(DNS_PROTOCOL* This, DNS_INSTANCE* Instance);
};

struct HTTP_PROTOCOL {
  static constexpr EFI_GUID Guid = "91B026B9-6411-4E82-8426-3AB17C27FC56"_guid;
  EFI_HANDLE ImageHandle;
  EFI_HANDLE ControllerHandle;
  HTTP_INSTANCE* HTTPptr;
  EFI_STATUS(EFIAPI* DeviceHandle)(HTTP_PROTOCOL* This, size_t* Count, EFI_HANDLE** Handles);
  EFI_STATUS(EFIAPI* StrToIpv4)(const char16_t* Text, EFI_IPv4_ADDRESS* Address);
  EFI_STATUS(EFIAPI* HTTPInit)
  (HTTP_PROTOCOL* This, HTTP_INSTANCE** Instance, EFI_IPv4_ADDRESS Station, EFI_IPv4_ADDRESS SubnetMask);
  EFI_STATUS(EFIAPI* HTTPConnect)
  (HTTP_PROTOCOL* This, EFI_HANDLE Device, const NET_ROUTE_CONFIG* Routes, HTTP_INSTANCE* Instance);
  // Leaves the parsed index in the instance.
  EFI_STATUS(EFIAPI* GET_Idx)(HTTP_PROTOCOL* This, HTTP_INSTANCE* Instance, const char* Host, const char* Path);
  void* Reserved;
  EFI_STATUS(EFIAPI* HTTPDisconnect)(HTTP_PROTOCOL* This, HTTP_INSTANCE* Instance);
  const char16_t* FileName;  // Under which a download is copied to USB drives.
};

struct DOWNLOAD_PROTOCOL {
  static constexpr EFI_GUID Guid = "F43B7AC1-F230-4037-B208-095D64858CB6"_guid;
  HTTP_INSTANCE* HTTPptr;
  // The image is given only with Unzip. It lives in the instance until the next download.
  EFI_STATUS(EFIAPI* Download_File)
  (DOWNLOAD_PROTOCOL* This, const char* Host, const char* Path, BOOLEAN Unzip, BOOLEAN CopyToUsb, const uint8_t** Image,
   size_t* Size);
  // Both are 0 while no transfer is under way.
  EFI_STATUS(EFIAPI* GetDownloadProgress)(DOWNLOAD_PROTOCOL* This, size_t* Total, size_t* Received);
};

struct NetworkClient {
  CABLE_PROTOCOL* Cable;
  PPPOE_PROTOCOL* Pppoe;
  DNS_PROTOCOL* Dns;
  HTTP_PROTOCOL* Http;
  DOWNLOAD_PROTOCOL* Download;
};

// Installs and opens them at the first call. They stay for the rest of the boot.
const NetworkClient& InstallNetworkClientProtocols();
