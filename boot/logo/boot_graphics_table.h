// Publishes the logo as the ACPI boot graphics table, so that the operating system can go on showing it.
#pragma once

#include "boot/logo/placement.h"
#include "platform/uefi/system/acpi.h"

/// Null while no table is published. The display override shares both.
inline BGRT* gBootGraphicsTable = nullptr;
inline size_t gBootGraphicsTableKey = 0;

/// That part of the screen as a 24-bit BMP file; empty when it cannot be read.
PoolBuffer CaptureLogoAsBmp(const ScreenRect& Bounds);

/// Does nothing on a platform without ACPI.
void InstallBootGraphicsTable(PoolBuffer Image, size_t X, size_t Y, bool Displayed);

/// For everything that covers the logo.
void MarkBootGraphicsNotDisplayed();

/// A table is published and says that the logo is on the screen.
bool IsBootGraphicsDisplayed();

void RemoveBootGraphicsTable();
