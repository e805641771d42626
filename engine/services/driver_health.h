// Driver health: the texts and actions of setup's health page, and the repair of a boot device's controller.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/uefi/hii/driver_health.h"

struct CONTROL_RECORD;

// One line of the controller list.
struct DRIVER_HEALTH_NODE {
  EFI_HANDLE Controller = nullptr;
  EFI_HANDLE Child = nullptr;
  EFI_DRIVER_HEALTH_STATUS Status{};  // As last read.
};

// The controllers of the driver that was last selected, each followed by its children.
extern std::vector<DRIVER_HEALTH_NODE> gDriverHealthNodes;

// Name and state. Drivers are numbered in the order in which the firmware lists their handles.
std::optional<std::u16string> GetDriverHealthDriverText(size_t DriverIndex);

// Name and state; the node takes the fresh state.
std::optional<std::u16string> GetDriverHealthControllerText(size_t NodeIndex);

// Selects a driver: lists its controllers and publishes their number, which the health form turns into rows.
EFI_STATUS UpdateDriverHealthControllerCount(size_t DriverIndex);

// Does what the controller's state calls for. If that is to configure it, Control becomes a link to the driver's
// form and the result is true.
bool ProcessDriverHealthController(CONTROL_RECORD& Control, size_t NodeIndex);

// Succeeds when a health driver looks after the device and reports it healthy, after a repair if it asked for one.
EFI_STATUS RepairBootDeviceDriver(ByteSpan DevicePath);
