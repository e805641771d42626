#include "boot/options/boot_options.h"

#include <algorithm>

#include "boot/launch/device_search.h"
#include "boot/legacy/legacy_groups.h"
#include "boot/options/key_options.h"
#include "boot/options/option_names.h"
#include "boot/options/option_order.h"
#include "boot/post/boot_flow.h"
#include "engine/boot_manager.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/trace.h"
#include "platform/uefi/variable.h"

namespace {

constexpr uint16_t HighestOptionNumber = 0xFFFF;

OptionOrder gDiscoveredBootOrder;

std::vector<BOOT_OPTION>& OptionsOf(OptionKind Kind) {
  return Kind == OptionKind::Boot ? gBootOptions : gDriverOptions;
}

BOOT_OPTION* FindIn(std::vector<BOOT_OPTION>& Options, uint16_t Number) {
  const auto Found = std::ranges::find(Options, Number, &BOOT_OPTION::OptionNumber);
  return Found == Options.end() ? nullptr : &*Found;
}

/// A malformed option is left out, but its variable is not ours to delete.
std::vector<BOOT_OPTION> ReadOptions(std::span<const OptionVariable> Variables) {
  std::vector<BOOT_OPTION> Options;
  for (const OptionVariable& Variable : Variables) {
    if (auto Option = ParseLoadOption(Variable.Read())) {
      Options.push_back({std::move(*Option), Variable.Number});
    } else {
      Trace("boot: %s is malformed and was skipped", Variable.Name);
    }
  }
  return Options;
}

// An option without a description gets a name from its path; one on a drive gets the drive's size.
void CompleteDescription(BOOT_OPTION& Option) {
  const bool Undescribed = Option.Description.find_first_not_of(u' ') == std::u16string::npos;
  if (Undescribed && !Option.IsLegacyGroup()) Option.Description = NameDevicePath(Option.DevicePath);
  // The name of a partition that is looked for on every drive comes from the drive where it was found.
  const Bytes Whole = Undescribed ? ExpandHardDrivePath(Option.DevicePath) : Bytes{};
  const auto Suffix = GetDevicePathSizeSuffix(Whole.empty() ? ByteSpan{Option.DevicePath} : ByteSpan{Whole});
  if (!Suffix) return;
  TrimTrailingBlanks(Option.Description);
  Option.Description += *Suffix;
}

uint16_t FindUnusedNumber(std::vector<BOOT_OPTION>& Options) {
  uint16_t Number = HighestOptionNumber;
  while (Number > 0 && FindIn(Options, Number)) --Number;
  return Number;
}

OptionVariables OnlyFirstBootOption() {
  const OptionOrder Order = GetCachedBootOrder();
  if (Order.empty()) return {};
  return {.Boot = {{BootOptionVariableName(Order.front()), Order.front()}}};
}

}  // namespace

std::vector<BOOT_OPTION> gBootOptions;
std::vector<BOOT_OPTION> gDriverOptions;
uint16_t gUnusedBootOptionNumber = HighestOptionNumber;
uint16_t gUnusedDriverOptionNumber = HighestOptionNumber;

// Menus ask this of every option, again and again; the first node is read in place, without listing the others.
bool IsLegacyPath(ByteSpan Path) {
  constexpr uint8_t TypeMask = 0x7F;
  const ByteSpan First = FirstDevicePath(Path);
  const auto Node = ReadAt<EFI_DEVICE_PATH_PROTOCOL>(First);
  return Node && First.size() > sizeof *Node &&
         static_cast<PathKind>((Node->Type & TypeMask) << 8 | Node->SubType) == PathKind::Bbs;
}

BOOT_OPTION* FindBootOption(uint16_t Number) { return FindIn(gBootOptions, Number); }
BOOT_OPTION* FindDriverOption(uint16_t Number) { return FindIn(gDriverOptions, Number); }

std::u16string BootOptionVariableName(uint16_t Number) { return Format(u"Boot%04X", Number); }
std::u16string DriverOptionVariableName(uint16_t Number) { return Format(u"Driver%04X", Number); }

EFI_STATUS DiscoverBootOptions() {
  const bool HandOver = IsHandOverStored();
  const auto Found = HandOver ? OnlyFirstBootOption() : ListOptionVariables();
  const OptionVariables Variables = Found.value_or(OptionVariables{});

  gCurrentLegacyGroup = nullptr;
  gBootOptions = ReadOptions(Variables.Boot);
  gDriverOptions = ReadOptions(Variables.Drivers);
  ReadKeyOptions(Variables.Keys);
  std::ranges::for_each(gBootOptions, CompleteDescription);
  gUnusedBootOptionNumber = FindUnusedNumber(gBootOptions);
  gUnusedDriverOptionNumber = FindUnusedNumber(gDriverOptions);
  if (!Found) return EFI_NOT_FOUND;

  if (!HandOver) {
    ReconcileBootOrder();
    ReconcileDriverOrder();
    gDiscoveredBootOrder = ReadBootOrder();
  }
  return EFI_SUCCESS;
}

bool RediscoverNewBootOptions() {
  if (IsHandOverStored()) return false;
  const OptionOrder Order = ReadBootOrder();
  if (Order == gDiscoveredBootOrder) return false;
  const bool Added = std::ranges::any_of(Order, [](uint16_t Number) {
    const std::u16string Name = BootOptionVariableName(Number);
    return !FindBootOption(Number) && NvramVariable{Name.c_str(), EFI_GLOBAL_VARIABLE}.Read();
  });
  if (!Added) return false;
  Trace("boot: options were added; reading them all again");
  DiscoverBootOptions();
  return true;
}

std::vector<OptionState> ListOptionStates(OptionKind Kind) {
  std::vector<OptionState> States;
  for (const BOOT_OPTION& Option : OptionsOf(Kind))
    States.push_back({Option.OptionNumber, Option.IsActive(), Option.IsHidden()});
  return States;
}

uint32_t SetOptionActive(OptionKind Kind, uint16_t Number, bool Active) {
  BOOT_OPTION* Option = FindIn(OptionsOf(Kind), Number);
  if (!Option) return 0;
  Option->Attributes = (Option->Attributes & ~LOAD_OPTION_ACTIVE) | (Active ? LOAD_OPTION_ACTIVE : 0);
  return Option->Attributes;
}

uint16_t UnusedOptionNumber(OptionKind Kind) {
  return Kind == OptionKind::Boot ? gUnusedBootOptionNumber : gUnusedDriverOptionNumber;
}
