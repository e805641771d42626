// Copies of the ACPI and SMBIOS entry points in the BIOS area, for loaders that scan for them there even under UEFI.
#pragma once

/// Before a UEFI boot.
void PublishLegacyTables();

/// Before a legacy boot, which brings an ACPI entry point of its own.
void ClearLegacyRsdpCopy();
