// One interface of a USB device, as far as input drivers and the search for a boot device need it.
#pragma once

#include "platform/uefi/base.h"

enum EFI_USB_DATA_DIRECTION : uint32_t { EfiUsbDataIn, EfiUsbDataOut, EfiUsbNoData };

inline constexpr uint32_t EFI_USB_NOERROR = 0x00;
inline constexpr uint32_t EFI_USB_ERR_STALL = 0x02;

// The bits of a request's type.
inline constexpr uint8_t USB_REQUEST_TO_DEVICE = 0x00;
inline constexpr uint8_t USB_REQUEST_TO_INTERFACE = 0x01;
inline constexpr uint8_t USB_REQUEST_TO_ENDPOINT = 0x02;
inline constexpr uint8_t USB_REQUEST_CLASS = 0x20;
inline constexpr uint8_t USB_DIRECTION_IN = 0x80;  // also of an endpoint's address

inline constexpr uint8_t USB_CLEAR_FEATURE = 0x01;
inline constexpr uint8_t USB_GET_DESCRIPTOR = 0x06;
inline constexpr uint16_t USB_FEATURE_ENDPOINT_HALT = 0;

inline constexpr uint8_t USB_DESCRIPTOR_CONFIGURATION = 0x02;
inline constexpr uint8_t USB_DESCRIPTOR_INTERFACE = 0x04;

inline constexpr uint8_t USB_ENDPOINT_TYPE_MASK = 0x03;
inline constexpr uint8_t USB_ENDPOINT_INTERRUPT = 0x03;
inline constexpr uint16_t USB_PACKET_SIZE_MASK = 0x07FF;

// The class of human interface devices.
inline constexpr uint8_t USB_CLASS_HID = 0x03;
inline constexpr uint8_t USB_HID_SUBCLASS_BOOT = 0x01;
inline constexpr uint8_t USB_HID_BOOT_KEYBOARD = 0x01;
inline constexpr uint8_t USB_DESCRIPTOR_HID = 0x21;
inline constexpr uint8_t USB_DESCRIPTOR_HID_REPORT = 0x22;
inline constexpr uint8_t USB_HID_SET_IDLE = 0x0A;
inline constexpr uint8_t USB_HID_SET_PROTOCOL = 0x0B;
inline constexpr uint16_t USB_HID_REPORT_PROTOCOL = 1;

#pragma pack(push, 1)

struct EFI_USB_DEVICE_REQUEST {
  uint8_t RequestType;
  uint8_t Request;
  uint16_t Value;
  uint16_t Index;
  uint16_t Length;
};

struct EFI_USB_DEVICE_DESCRIPTOR {
  uint8_t Length;
  uint8_t DescriptorType;
  uint16_t UsbVersion;
  uint8_t DeviceClass;
  uint8_t DeviceSubClass;
  uint8_t DeviceProtocol;
  uint8_t MaxPacketSize0;
  uint16_t VendorId;
  uint16_t ProductId;
  uint16_t DeviceVersion;
  uint8_t ManufacturerString;
  uint8_t ProductString;
  uint8_t SerialNumberString;
  uint8_t NumConfigurations;
};

struct EFI_USB_CONFIG_DESCRIPTOR {
  uint8_t Length;
  uint8_t DescriptorType;
  uint16_t TotalLength;
  uint8_t NumInterfaces;
  uint8_t ConfigurationValue;
  uint8_t Configuration;
  uint8_t Attributes;
  uint8_t MaxPower;
};

struct EFI_USB_INTERFACE_DESCRIPTOR {
  uint8_t Length;
  uint8_t DescriptorType;
  uint8_t InterfaceNumber;
  uint8_t AlternateSetting;
  uint8_t NumEndpoints;
  uint8_t InterfaceClass;
  uint8_t InterfaceSubClass;
  uint8_t InterfaceProtocol;
  uint8_t Interface;
};

struct EFI_USB_ENDPOINT_DESCRIPTOR {
  uint8_t Length;
  uint8_t DescriptorType;
  uint8_t EndpointAddress;
  uint8_t Attributes;
  uint16_t MaxPacketSize;
  uint8_t Interval;
};

struct EFI_USB_HID_DESCRIPTOR {
  uint8_t Length;
  uint8_t DescriptorType;
  uint16_t Version;
  uint8_t CountryCode;
  uint8_t NumDescriptors;
  uint8_t ReportDescriptorType;
  uint16_t ReportDescriptorLength;
};

#pragma pack(pop)

using EFI_ASYNC_USB_TRANSFER_CALLBACK = EFI_STATUS(EFIAPI*)(void* Data, size_t Size, void* Context, uint32_t Result);

struct EFI_USB_IO_PROTOCOL {
  static constexpr EFI_GUID Guid = "2B2F68D6-0CD2-44CF-8E8B-BBA20B1B5B75"_guid;
  using Self = EFI_USB_IO_PROTOCOL;
  EFI_STATUS(EFIAPI* UsbControlTransfer)
  (Self* This, EFI_USB_DEVICE_REQUEST* Request, EFI_USB_DATA_DIRECTION Direction, uint32_t TimeoutMilliseconds,
   void* Data, size_t Size, uint32_t* Result);
  void* UsbBulkTransfer;
  // With IsNew false, this ends the endpoint's transfer.
  EFI_STATUS(EFIAPI* UsbAsyncInterruptTransfer)
  (Self* This, uint8_t Endpoint, BOOLEAN IsNew, size_t IntervalMilliseconds, size_t Size,
   EFI_ASYNC_USB_TRANSFER_CALLBACK Callback, void* Context);
  void* UsbSyncInterruptTransfer;
  void* UsbIsochronousTransfer;
  void* UsbAsyncIsochronousTransfer;
  EFI_STATUS(EFIAPI* UsbGetDeviceDescriptor)(Self* This, EFI_USB_DEVICE_DESCRIPTOR* Descriptor);
  EFI_STATUS(EFIAPI* UsbGetConfigDescriptor)(Self* This, EFI_USB_CONFIG_DESCRIPTOR* Descriptor);
  EFI_STATUS(EFIAPI* UsbGetInterfaceDescriptor)(Self* This, EFI_USB_INTERFACE_DESCRIPTOR* Descriptor);
  EFI_STATUS(EFIAPI* UsbGetEndpointDescriptor)(Self* This, uint8_t Index, EFI_USB_ENDPOINT_DESCRIPTOR* Descriptor);
  // The caller frees the text, but not the table of languages, whose size is in bytes.
  EFI_STATUS(EFIAPI* UsbGetStringDescriptor)(Self* This, uint16_t Language, uint8_t Index, char16_t** Text);
  EFI_STATUS(EFIAPI* UsbGetSupportedLanguages)(Self* This, uint16_t** Languages, uint16_t* TableSize);
  void* UsbPortReset;
};
