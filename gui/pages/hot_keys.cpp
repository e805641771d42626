#include "gui/pages/hot_keys.h"

#include "engine/setup_hot_keys.h"
#include "gui/pages/actions/setup_actions.h"
#include "gui/pages/fans/fan_page.h"
#include "gui/pages/panels/setting_popups.h"
#include "gui/pages/screens/mode_switch.h"
#include "gui/pages/start/boot_menus.h"
#include "gui/pages/tools/screen_capture.h"
#include "gui/pages/tools/search.h"
#include "gui/pages/tools/tree_map.h"

namespace {

// Searched in this order. Each handler knows on which pages it acts.
constexpr SETUP_HOT_KEY HotKeys[] = {
    {{SCAN_F3, 0, 0}, HotKeyF3, 0},        {{SCAN_F4, 0, 0}, HotKeyF4, 0},
    {{SCAN_F7, 0, 0}, ToggleSetupMode, 0}, {{SCAN_F8, 0, 0}, OpenBootMenuHotKey, 0},
    {{SCAN_F9, 0, 0}, HotKeyF9, 0},        {{SCAN_F12, 0, 0}, HotKeyF12, 0},
    {{SCAN_F6, 0, 0}, OnFanPageHotKey, 0}, {{SCAN_F10, 0, 0}, HotKeyF10, 0},
    {{SCAN_F2, 0, 0}, HotKeyF2, 1},        {{SCAN_F5, 0, 0}, HotKeyF5, 1},
    {{SCAN_F1, 0, 0}, ShowGeneralHelp, 1}, {{SCAN_ESC, 0, 0}, HotKeyEsc, 0},
    {{SCAN_F11, 0, 0}, DoNothing, 0},
};

}  // namespace

std::span<const SETUP_HOT_KEY> GetSetupHotKeys() { return HotKeys; }

void DispatchSetupHotKey(const KEY_RECORD& Key) {
  for (const auto& [Wanted, Handler, Flags] : HotKeys) {
    const bool Same = Wanted.ScanCode == Key.ScanCode && Wanted.UnicodeChar == Key.UnicodeChar;
    if (Same && IsShiftStateMatch(Key.KeyShiftState, Wanted.KeyShiftState)) Handler();
  }
}
