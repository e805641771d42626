// Loaded images and the driver model.
#pragma once

#include "platform/uefi/services.h"

struct EFI_LOADED_IMAGE_PROTOCOL {
  static constexpr EFI_GUID Guid = "5B1B31A1-9562-11D2-8E3F-00A0C969723B"_guid;
  uint32_t Revision;
  EFI_HANDLE ParentHandle;
  EFI_SYSTEM_TABLE* SystemTable;
  EFI_HANDLE DeviceHandle;
  const EFI_DEVICE_PATH_PROTOCOL* FilePath;
  void* Reserved;
  uint32_t LoadOptionsSize;
  void* LoadOptions;
  void* ImageBase;
  uint64_t ImageSize;
  EFI_MEMORY_TYPE ImageCodeType;
  EFI_MEMORY_TYPE ImageDataType;
  EFI_STATUS(EFIAPI* Unload)(EFI_HANDLE Image);
};

struct EFI_DRIVER_BINDING_PROTOCOL {
  static constexpr EFI_GUID Guid = "18A031AB-B443-4D1A-A5C0-0C09261E9F71"_guid;
  using Self = EFI_DRIVER_BINDING_PROTOCOL;
  EFI_STATUS(EFIAPI* Supported)(Self* This, EFI_HANDLE Controller, const EFI_DEVICE_PATH_PROTOCOL* Remaining);
  EFI_STATUS(EFIAPI* Start)(Self* This, EFI_HANDLE Controller, const EFI_DEVICE_PATH_PROTOCOL* Remaining);
  EFI_STATUS(EFIAPI* Stop)(Self* This, EFI_HANDLE Controller, size_t ChildCount, EFI_HANDLE* Children);
  uint32_t Version;
  EFI_HANDLE ImageHandle;
  EFI_HANDLE DriverBindingHandle;
};

struct EFI_COMPONENT_NAME2_PROTOCOL {
  static constexpr EFI_GUID Guid = "6A7A5CFF-E8D9-4F70-BADA-75AB3025CE14"_guid;
  using Self = EFI_COMPONENT_NAME2_PROTOCOL;
  EFI_STATUS(EFIAPI* GetDriverName)(Self* This, const char* Language, const char16_t** Name);
  EFI_STATUS(EFIAPI* GetControllerName)
  (Self* This, EFI_HANDLE Controller, EFI_HANDLE Child, const char* Language, const char16_t** Name);
  const char* SupportedLanguages;
};
