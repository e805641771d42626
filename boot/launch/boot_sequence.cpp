#include "boot/launch/boot_sequence.h"

#include <algorithm>

#include "boot/launch/launch.h"
#include "boot/legacy/legacy_groups.h"
#include "boot/options/boot_options.h"
#include "boot/options/option_order.h"
#include "boot/post/hot_keys.h"
#include "boot/post/post_screen.h"
#include "boot/post/post_state.h"
#include "engine/state.h"
#include "engine/strings/strings.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/boot/boot_events.h"
#include "platform/uefi/formats/load_option.h"
#include "platform/uefi/trace.h"
#include "platform/uefi/variable.h"
#include "resources/string_ids.h"

namespace {

constexpr NvramVariable BootNextVariable{u"BootNext", EFI_GLOBAL_VARIABLE};

bool IsActiveOption(uint16_t Number) {
  const BOOT_OPTION* Option = FindBootOption(Number);
  return Option && Option->IsActive();
}

/// The first entry that is missing or inactive ends the order.
OptionOrder ReadActiveRun() {
  OptionOrder Order = ReadBootOrder();
  Order.erase(std::ranges::find_if_not(Order, IsActiveOption), Order.end());
  return Order;
}

bool IsWorthLaunching(uint16_t Number) {
  if (!IsActiveOption(Number)) return false;
  const BOOT_OPTION& Option = *FindBootOption(Number);
  if (!Option.IsLegacyGroup()) return true;
  const auto Group = GetCachedLegacyGroup(Option);
  return Group && !Group->Entries.empty() && !Group->IsDisabled(Group->Entries.front());
}

bool FallbackSaysRetry() { return RunBootFlowFallback() == EFI_NOT_STARTED; }

void AnnounceNoOption() {
  Trace("boot: no option to boot to");
  SetConsoleMode(EfiConsoleControlScreenText);
  if (gST->ConOut) gST->ConOut->OutputString(gST->ConOut, GetHiiString(Str::NoBootOption).c_str());
  size_t Index = 0;
  if (gST->ConIn) gBS->WaitForEvent(1, &gST->ConIn->WaitForKey, &Index);
}

// The hot keys read the keyboard through the board's key codes. Where those leave a key in the console's input, it is
// taken here, so that the next pass waits for another.
void DiscardPendingKey() {
  EFI_INPUT_KEY Key{};
  if (gST->ConIn) gST->ConIn->ReadKeyStroke(gST->ConIn, &Key);
}

void RetryWithoutOptions() {
  for (bool Retry = FallbackSaysRetry(); Retry; Hardware::Pause()) {
    AnnounceNoOption();
    PollHotKeysNow();
    DiscardPendingKey();
    if (gEnterSetupRequest) return;
    Retry = FallbackSaysRetry();
    gBootFlow = BootFlow::Normal;
  }
}

// The board writes an option for each bootable volume, and a store without room for one leaves nothing to boot. As a
// machine without options does under the UEFI rules, each volume's default loader is tried then.
bool HasNoRoomForOptions() {
  constexpr uint64_t RoomForAnOption = 1024;
  uint64_t Storage = 0, Remaining = 0, MaxVariableSize = 0;
  return !EFI_ERROR(gRT->QueryVariableInfo(VariableAccess::StoredRuntime, &Storage, &Remaining, &MaxVariableSize)) &&
         Remaining < RoomForAnOption;
}

void BootDefaultLoaders() {
  Trace("boot: the variable store is full; trying each volume's default loader");
  BootFileFromFileSystems(REMOVABLE_MEDIA_FILE, LaunchWay::Recovery);
}

// After a failed launch the board may connect what it had left for later, and write options for what it found; the
// walk goes on after the failed option in the order that the board left.
size_t NextPosition(const OptionOrder& Run, uint16_t Failed, size_t Position) {
  const auto Found = std::ranges::find(Run, Failed);
  return Found == Run.end() ? Position : static_cast<size_t>(Found - Run.begin()) + 1;
}

std::optional<EFI_STATUS> WalkBootOrder(OptionOrder Run) {
  for (bool First = true;; Hardware::Pause()) {
    for (size_t Position = 0; Position < Run.size();) {
      const uint16_t Number = Run[Position];
      if (!IsWorthLaunching(Number)) {
        ++Position;
        continue;
      }
      const EFI_STATUS Status = LaunchBootOption(Number, std::span{Run}.subspan(Position));
      if (std::exchange(First, false)) SignalNamedEvent(BootEvent::FirstBootOptionTried);
      if (gBootFlow == BootFlow::HandOver) return Status;
      if (RediscoverNewBootOptions()) {
        Run = ReadActiveRun();
        Position = NextPosition(Run, Number, Position);
      } else {
        ++Position;
      }
    }
    if (!FallbackSaysRetry()) return std::nullopt;
    PollHotKeysNow();
    if (gEnterSetupRequest) return std::nullopt;
  }
}

}  // namespace

std::optional<EFI_STATUS> RunBootSequence() {
  if (const auto Next = BootNextVariable.ReadValue<uint16_t>()) {
    // A hand-over knows only the last boot's device, so the request is left for the full boot that follows.
    if (gBootFlow == BootFlow::HandOver) return EFI_SUCCESS;
    BootNextVariable.Delete();
    LaunchBootOption(*Next);
  }

  const OptionOrder Run = ReadActiveRun();
  if (Run.empty()) RetryWithoutOptions();
  if (Run.empty() && !gEnterSetupRequest && HasNoRoomForOptions()) BootDefaultLoaders();
  if (!gEnterSetupRequest) ClosePendingPostTimer();
  return Run.empty() ? std::nullopt : WalkBootOrder(Run);
}
