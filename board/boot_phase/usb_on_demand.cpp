#include "board/boot_phase/usb_on_demand.h"

#include <algorithm>

#include "board/boot_phase/boot_order_devices.h"
#include "board/boot_phase/device_options.h"
#include "board/boot_phase/devices.h"
#include "board/boot_phase/option_variables.h"
#include "platform/protocols/boot/boot_events.h"
#include "platform/protocols/boot/boot_flow_variable.h"
#include "platform/protocols/boot/post_hot_key_service.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/event.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/system/hob.h"
#include "platform/uefi/trace.h"

namespace Board {
namespace {

constexpr NvramVariable TimeoutVariable{u"Timeout", EFI_GLOBAL_VARIABLE};
constexpr NvramVariable BootNextVariable{u"BootNext", EFI_GLOBAL_VARIABLE};
constexpr NvramVariable BootCurrentVariable{u"BootCurrent", EFI_GLOBAL_VARIABLE};
// The POST delay that the post manager writes when there is none.
constexpr uint16_t FirstTimeoutSeconds = 10;

// Its prompt comes with the POST screen, when a keyboard that USB brings would come too late.
bool HasBootPassword() {
  const auto Passwords = NvramVariable{PasswordStore::Name, PasswordStore::Guid}.ReadValue<PasswordStore>();
  return Passwords && std::ranges::any_of(Passwords->UserPassword, [](uint8_t Byte) { return Byte != 0; });
}

bool HasActiveDriverOption() {
  return std::ranges::any_of(DriverVariables.ReadOrder(), [](uint16_t Number) {
    const auto Option = DriverVariables.Read(Number);
    return Option && (Option->Attributes & LOAD_OPTION_ACTIVE);
  });
}

// The file or volume that the path names is on a device that is connected. What is left of the path past the device
// may name a partition and a file, but no further device.
bool IsPresent(const Bytes& Path) {
  const Bytes Whole = WholePath(Path);
  ByteSpan Remaining;
  if (!LocateDevicePath(EFI_DEVICE_PATH_PROTOCOL::Guid, Whole, &Remaining)) return false;
  return std::ranges::all_of(DevicePathNodes(Remaining),
                             [](const DevicePathNode& Node) { return Node.Type() == PathType::Media; });
}

// "BootNext", else the first entry of "BootOrder" that the post manager does not move back: one that exists, is
// active and is not hidden.
std::optional<LoadOption> FindFirstBootOption() {
  if (const auto Next = BootNextVariable.Read(); Next && Next->size() == sizeof(uint16_t)) {
    return BootVariables.Read(*ReadAt<uint16_t>(*Next));
  }
  for (const uint16_t Number : BootVariables.ReadOrder()) {
    auto Option = BootVariables.Read(Number);
    if (Option && (Option->Attributes & LOAD_OPTION_ACTIVE) && !(Option->Attributes & LOAD_OPTION_HIDDEN))
      return Option;
  }
  return std::nullopt;
}

bool HasHotKeyRequest() {
  auto* HotKeys = LocateProtocol<POST_HOT_KEY_SERVICE_PROTOCOL>();
  return HotKeys && HotKeys->Poll(nullptr, nullptr) == EFI_SUCCESS;
}

// USB, and the other devices when the boot went ahead on those of the platform's boot order.
void ConnectWaitingDevices() {
  if (!AreOtherDevicesConnected()) ConnectOtherDevices();
  ConnectUsb();
}

// With the drives on USB come their options, which the boot manager reads again. The bus finds its devices by timer
// callbacks, which the notification that calls this would hold back until it returned.
void ConnectUsbFor(const char* Purpose) {
  Trace(AreOtherDevicesConnected() ? "board: connecting USB for %a" : "board: connecting USB and the others for %a",
        Purpose);
  const LoweredTpl ForTheBusTimers;
  ConnectWaitingDevices();
  UpdateDeviceBootOptions();
}

// Runs before every launch. The option launched is in "BootCurrent"; without one, it may be anything.
void EFIAPI ConnectUsbForLaunch(EFI_EVENT, void*) {
  if (IsUsbConnected()) return;
  const auto Current = BootCurrentVariable.ReadValue<uint16_t>();
  const auto Option = Current ? BootVariables.Read(*Current) : std::nullopt;
  if (Option && IsPresent(Option->DevicePath)) return;
  ConnectUsbFor("the launch");
}

// The first option failed: its loader is missing or refused, so the boot may well lie on a USB drive.
void EFIAPI ConnectUsbAfterFailedLaunch(EFI_EVENT, void*) {
  if (!IsUsbConnected()) ConnectUsbFor("the options after a failed launch");
}

// Setup and the boot menu take the pointer, read files from USB drives, list USB drives among the options and may ask
// for the setup password, and this comes before the password.
void EFIAPI ConnectUsbForSetup(EFI_EVENT, void*) {
  if (!IsUsbConnected()) ConnectUsbFor("setup");
}

}  // namespace

bool IsUsbNeededAtPost() {
  return TimeoutVariable.ReadValue<uint16_t>().value_or(FirstTimeoutSeconds) != 0 ||
         BootFlowVariable.ReadValue<BootFlow>().value_or(BootFlow::Normal) != BootFlow::Normal || IsFlashBootMode() ||
         !HasKeyboardOutsideUsb() || HasBootPassword() || HasActiveDriverOption();
}

void ConnectBootDevices() {
  if (ConnectBootOrderDevices() && !IsUsbConnected()) {
    const auto First = FindFirstBootOption();
    if (First && IsPresent(First->DevicePath)) {
      Trace("board: the first option is on a device of the platform's boot order; the other devices wait");
      return;
    }
  }
  ConnectOtherDevices();
}

void ConnectUsbForBoot() {
  if (IsUsbConnected()) return;
  const auto First = FindFirstBootOption();
  if (HasHotKeyRequest() || !First || !IsPresent(First->DevicePath)) {
    ConnectWaitingDevices();
    return;
  }
  Trace("board: USB waits until setup or a launch needs it");
  if (!Event::OnGroup(EFI_EVENT_GROUP_READY_TO_BOOT, ConnectUsbForLaunch).Release() ||
      !Event::OnProtocol(BootEvent::FirstBootOptionTried, ConnectUsbAfterFailedLaunch).Release() ||
      !Event::OnProtocol(BootEvent::EnteringSetup, ConnectUsbForSetup).Release()) {
    ConnectWaitingDevices();
  }
}

}  // namespace Board
