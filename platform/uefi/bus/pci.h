// PCI devices and their root bridges.
#pragma once

#include "platform/uefi/base.h"

enum EFI_PCI_IO_WIDTH : uint32_t { EfiPciIoWidthUint8, EfiPciIoWidthUint16, EfiPciIoWidthUint32 };

enum EFI_PCI_IO_ATTRIBUTE_OPERATION : uint32_t {
  EfiPciIoAttributeGet,
  EfiPciIoAttributeSet,
  EfiPciIoAttributeEnable,
  EfiPciIoAttributeDisable,
  EfiPciIoAttributeSupported,
};

inline constexpr uint64_t EFI_PCI_DEVICE_ENABLE = 0x700;  // I/O ports, memory and bus mastering.

inline constexpr uint32_t PCI_SUBCLASS_OFFSET = 0x0A;
inline constexpr uint32_t PCI_CLASS_OFFSET = 0x0B;

enum class PciClass : uint8_t { Storage = 0x01, Network = 0x02, Display = 0x03, Bridge = 0x06, SerialBus = 0x0C };
inline constexpr uint8_t PCI_SUBCLASS_ISA_BRIDGE = 0x01;
inline constexpr uint8_t PCI_SUBCLASS_USB = 0x03;
inline constexpr uint8_t PCI_SUBCLASS_SATA = 0x06;
inline constexpr uint8_t PCI_INTERFACE_AHCI = 0x01;

struct EFI_PCI_IO_PROTOCOL {
  static constexpr EFI_GUID Guid = "4CF5B200-68B8-4CA5-9EEC-B23E3F50029A"_guid;
  using Self = EFI_PCI_IO_PROTOCOL;
  void* Poll[2];
  // In the memory that a base address register maps.
  EFI_STATUS(EFIAPI* ReadMemory)
  (Self* This, EFI_PCI_IO_WIDTH Width, uint8_t Bar, uint64_t Offset, size_t Count, void* Buffer);
  void* WriteMemoryAndIo[3];
  EFI_STATUS(EFIAPI* ReadConfig)(Self* This, EFI_PCI_IO_WIDTH Width, uint32_t Offset, size_t Count, void* Buffer);
  EFI_STATUS(EFIAPI* WriteConfig)(Self* This, EFI_PCI_IO_WIDTH Width, uint32_t Offset, size_t Count, void* Buffer);
  void* CopyAndDma[6];
  EFI_STATUS(EFIAPI* GetLocation)(Self* This, size_t* Segment, size_t* Bus, size_t* Device, size_t* Function);
  EFI_STATUS(EFIAPI* Attributes)
  (Self* This, EFI_PCI_IO_ATTRIBUTE_OPERATION Operation, uint64_t Attributes, uint64_t* Result);
};

struct EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL {
  static constexpr EFI_GUID Guid = "2F707EBB-4A1A-11D4-9A38-0090273FC14D"_guid;
  using Self = EFI_PCI_ROOT_BRIDGE_IO_PROTOCOL;
  EFI_HANDLE ParentHandle;
  void* PollAndBusAccess[6];
  // The address holds bus, device, function and offset, a byte each, from bit 24 down.
  EFI_STATUS(EFIAPI* ReadConfig)(Self* This, EFI_PCI_IO_WIDTH Width, uint64_t Address, size_t Count, void* Buffer);
};
