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

// Each handler knows on which pages it acts.
constexpr SETUP_HOT_KEY HotKeys[] = {
    {{SCAN_F1, 0, 0}, ShowGeneralHelp}, {{SCAN_F2, 0, 0}, HotKeyF2},

    {{SCAN_F3, 0, 0}, HotKeyF3},        {{SCAN_F4, 0, 0}, HotKeyF4},

    {{SCAN_F5, 0, 0}, HotKeyF5},        {{SCAN_F6, 0, 0}, OnFanPageHotKey},

    {{SCAN_F7, 0, 0}, ToggleSetupMode}, {{SCAN_F8, 0, 0}, OpenBootMenuHotKey},

    {{SCAN_F9, 0, 0}, HotKeyF9},

    {{SCAN_F10, 0, 0}, HotKeyF10},

    {{SCAN_F12, 0, 0}, HotKeyF12},

    {{SCAN_ESC, 0, 0}, HotKeyEsc},
};

}  // namespace

std::span<const SETUP_HOT_KEY> GetSetupHotKeys() { return HotKeys; }

void DispatchSetupHotKey(const KEY_RECORD& Key) {
  for (const auto& [Wanted, Handler] : HotKeys) {
    const bool Same = Wanted.ScanCode == Key.ScanCode && Wanted.UnicodeChar == Key.UnicodeChar;
    if (Same && IsShiftStateMatch(Key.KeyShiftState, Wanted.KeyShiftState)) Handler();
  }
}
