#include "tui/core/hot_key.h"

bool IsHotKeyPressed(const POST_HOT_KEY& HotKey, const KEY_RECORD& Key) {
  return Key.ScanCode == HotKey.ScanCode && Key.UnicodeChar == HotKey.UnicodeChar &&
         IsShiftStateMatch(Key.KeyShiftState, HotKey.KeyShiftState);
}

EFI_STATUS TuiHotKey::HandleAction(TUI_ACTION& Action) {
  if (!Action.IsKey() || !IsHotKeyPressed(mKey, Action.Key)) return EFI_UNSUPPORTED;
  Report(TuiReport::Activated{});
  Action.ClearAction();
  return EFI_SUCCESS;
}

EFI_STATUS TuiHotClick::HandleAction(TUI_ACTION& Action) {
  const CLICK_RECORD& Click = Action.Click;
  const bool Inside = Click.Column >= mArea.AreaLeft && Click.Column <= mArea.AreaRight && Click.Row >= mArea.AreaTop &&
                      Click.Row <= mArea.AreaBottom;
  if (!Action.IsClick() || !Inside) return EFI_UNSUPPORTED;
  mClick = Click;
  Report(TuiReport::Activated{});
  Action.ClearAction();
  return EFI_SUCCESS;
}
