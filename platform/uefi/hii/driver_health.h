// How a driver reports, and mends, the state of the controllers that it manages.
#pragma once

#include "platform/uefi/base.h"

enum EFI_DRIVER_HEALTH_STATUS : uint32_t {
  EfiDriverHealthStatusHealthy,
  EfiDriverHealthStatusRepairRequired,
  EfiDriverHealthStatusConfigurationRequired,
  EfiDriverHealthStatusFailed,
  EfiDriverHealthStatusReconnectRequired,
  EfiDriverHealthStatusRebootRequired,
};

struct EFI_DRIVER_HEALTH_HII_MESSAGE {
  EFI_HII_HANDLE HiiHandle;  // Null ends a list.
  EFI_STRING_ID StringId;
  uint64_t MessageCode;
};

struct EFI_DRIVER_HEALTH_PROTOCOL {
  static constexpr EFI_GUID Guid = "2A534210-9280-41D8-AE79-CADA01A2B127"_guid;
  using Self = EFI_DRIVER_HEALTH_PROTOCOL;
  using Progress = EFI_STATUS(EFIAPI*)(size_t Value, size_t Limit);
  // Without a controller: the state of the whole driver. Messages and Form are optional; the caller frees *Messages.
  EFI_STATUS(EFIAPI* GetHealthStatus)
  (Self* This, EFI_HANDLE Controller, EFI_HANDLE Child, EFI_DRIVER_HEALTH_STATUS* Status,
   EFI_DRIVER_HEALTH_HII_MESSAGE** Messages, EFI_HII_HANDLE* Form);
  EFI_STATUS(EFIAPI* Repair)(Self* This, EFI_HANDLE Controller, EFI_HANDLE Child, Progress Notify);
};
