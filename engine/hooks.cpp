#include "engine/hooks.h"

#include "platform/hardware/hardware.h"
#include "platform/protocols/key_code.h"

bool InvokePostSecurityHook(bool (*Default)()) {
  bool ScreenUsed = false;
  ForEachHookEntry(HOOK_POST_SECURITY_CHECK, Default, [&](auto Entry) { ScreenUsed |= Entry(); });
  return ScreenUsed;
}

InputAction InvokeMapKeyHook(const KEY_RECORD& Key) { return CallHookWithResult(HOOK_MAP_KEY_TO_ACTION, Key); }

InputAction InvokeMapClickHook(const CLICK_RECORD* Click) {
  return CallHookWithResult(HOOK_MAP_CLICK_TO_ACTION, Click);
}

TEXT_COLORS InvokeTextColorsHook() {
  TEXT_COLORS Colors{};
  ForEachHookEntry<void(TEXT_COLORS&)>(HOOK_GET_TEXT_COLORS, nullptr, [&](auto Entry) { Entry(Colors); });
  return Colors;
}

void InvokeEncodePasswordHook(std::span<uint8_t> Password) {
  ForEachHookEntry<void(std::span<uint8_t>)>(HOOK_ENCODE_PASSWORD, nullptr, [&](auto Entry) { Entry(Password); });
}

void EFIAPI InvokePostHotKeyHook(EFI_EVENT Event, void* Context) {
  CallHookWithArgs(HOOK_POLL_POST_HOT_KEYS, Event, Context);
}

void ClearCmosResetFlag() {
  constexpr uint16_t IndexPort = 0x72;
  constexpr uint16_t DataPort = 0x73;
  constexpr uint8_t FlagsRegister = 0x84;
  constexpr uint8_t ResetFlag = 0x02;
  Hardware::WritePort8(IndexPort, FlagsRegister);
  Hardware::WritePort8(DataPort, Hardware::ReadPort8(DataPort) & ~ResetFlag);
}
