// The boot and driver options in memory. They are read from NVRAM when the POST flow starts, and again when the board
// has since written options for devices that it connected late; menus, setup and the launch work on these lists and
// never on the raw variables.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/uefi/formats/load_option.h"

/// Whether the path is for the legacy BIOS to boot.
bool IsLegacyPath(ByteSpan Path);

/// One device of a legacy (BBS) group.
struct LEGACY_DEVICE {
  uint16_t BbsIndex = 0;
  std::u16string Name;
};

struct BOOT_OPTION : LoadOption {
  uint16_t OptionNumber = 0;
  /// For a legacy group: where its record lies in "LegacyDevOrder", and its devices.
  size_t LegacyOrderOffset = 0;
  std::vector<LEGACY_DEVICE> LegacyDevices;

  bool IsActive() const { return Attributes & LOAD_OPTION_ACTIVE; }
  bool IsHidden() const { return Attributes & LOAD_OPTION_HIDDEN; }
  /// A legacy option names a kind of device, not one device.
  bool IsLegacyGroup() const { return IsLegacyPath(DevicePath); }
  uint16_t LegacyDeviceCount() const { return static_cast<uint16_t>(LegacyDevices.size()); }
};

/// Both in the order in which the variable service lists them.
extern std::vector<BOOT_OPTION> gBootOptions;
extern std::vector<BOOT_OPTION> gDriverOptions;

/// The highest numbers that no option uses. In the cached orders they stand for a disabled entry.
extern uint16_t gUnusedBootOptionNumber;
extern uint16_t gUnusedDriverOptionNumber;

/// Null when there is none. The pointer lasts until an option is added or removed.
BOOT_OPTION* FindBootOption(uint16_t Number);
BOOT_OPTION* FindDriverOption(uint16_t Number);

/// "Boot0001", "Driver000A".
std::u16string BootOptionVariableName(uint16_t Number);
std::u16string DriverOptionVariableName(uint16_t Number);

/// Reads all options and brings the stored orders into line with them. The hand-over flow reads only the first option.
EFI_STATUS DiscoverBootOptions();

/// Discovers the options again when the stored boot order has gained an option that the lists lack. True when it did.
bool RediscoverNewBootOptions();
