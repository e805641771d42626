// The names that menus show for boot options: the stored description, with the drive's size and port.
#pragma once

#include <optional>
#include <string>

#include "boot/options/boot_options.h"

/// The description; for a legacy group, the name of its first device. Empty when the group is damaged.
std::u16string GetBootOptionDisplayName(const BOOT_OPTION& Option);
std::u16string GetBbsGroupDisplayName(const BOOT_OPTION& Option);

/// " (476837MB) " for the whole disk that holds the path.
std::optional<std::u16string> GetDriveSizeSuffix(ByteSpan Path);
/// The same, but only when a node of the path names a drive.
std::optional<std::u16string> GetDevicePathSizeSuffix(ByteSpan Path);

/// Adds port and model to the options that start at a partition, which say nothing of their drive otherwise.
void AddDrivePortToBootNames();
std::optional<std::u16string> BuildDriveDescription(ByteSpan ShortPath, const std::u16string& Description);

/// The disk that a partition lies on; any other handle is its own disk.
EFI_HANDLE GetWholeDiskHandle(EFI_HANDLE BlockDevice);
/// The drive's model, as its driver reports it; empty when none does.
std::u16string GetDriveControllerName(EFI_HANDLE Disk);
/// The model in the name that a drive's driver gives it, without the blanks that pad it to its field.
std::u16string DriveModelOf(std::u16string_view ControllerName);

void TrimTrailingBlanks(std::u16string& Text);

/// The name of an option without a description: the drive's kind and model, as the board names its own options
/// ("NVMe Drive: QEMU NVMe Ctrl"); without a drive, where its device is attached, as for a legacy device that has no
/// name of its own ("USB 2", "SATA 1"), or else the path's text.
std::u16string NameDevicePath(ByteSpan Path);
