// Invisible objects that watch the actions for one key, or for a click inside one rectangle, and report Activated.
#pragma once

#include "platform/protocols/post_manager.h"
#include "tui/core/object.h"

bool IsHotKeyPressed(const POST_HOT_KEY& HotKey, const KEY_RECORD& Key);

class TuiHotKey : public TuiObject {
 public:
  explicit TuiHotKey(const POST_HOT_KEY& Key) : mKey(Key) {}
  EFI_STATUS HandleAction(TUI_ACTION& Action) override;

 private:
  POST_HOT_KEY mKey;
};

// In screen cells, all four edges inclusive.
struct CellArea {
  uint32_t AreaLeft;
  uint32_t AreaTop;
  uint32_t AreaRight;
  uint32_t AreaBottom;
};

class TuiHotClick : public TuiObject {
 public:
  explicit TuiHotClick(const CellArea& Area) : mArea(Area) {}
  EFI_STATUS HandleAction(TUI_ACTION& Action) override;

  // The click being reported.
  const CLICK_RECORD& Click() const { return mClick; }
  const CellArea& Area() const { return mArea; }

 private:
  CellArea mArea;
  CLICK_RECORD mClick;
};
