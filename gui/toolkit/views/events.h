// What views and elements tell each other: pointer input, widget events and change notifications.
#pragma once

#include <cstdint>

class CView;

// X and Y are relative to the view that got the event first; they stay as they are while the event climbs the tree.
struct PointerEvent {
  int32_t X = 0;
  int32_t Y = 0;
  CView* Hit = nullptr;  // The view under the pointer, if any.
};

// Codes that controls and containers pass each other through `OnEvent`.
enum WIDGET_EVENT : uint32_t {
  EVENT_REORDER,  // The layouts on the way up restore the order of their items.
  EVENT_NAV_LEFT,
  EVENT_NAV_RIGHT,
  EVENT_NAV_UP,
  EVENT_NAV_DOWN,
  EVENT_NAV_TAB,
  EVENT_NAV_PAGE_UP,
  EVENT_NAV_PAGE_DOWN,
  EVENT_NAV_HOME,
  EVENT_NAV_END,
  EVENT_FOCUS_SHOWN,  // Containers scroll `gScrollTarget` into sight.
  EVENT_COLLAPSE,
  EVENT_EXPAND,
  EVENT_FOCUS_IN,
  EVENT_FOCUS_OUT,
  EVENT_HOVER_IN,
  EVENT_HOVER_OUT,
  EVENT_REFRESH,
};

// Changes that a view reports to its listeners; a listener hears those that share a bit with its mask. The last two
// are not single bits: who listens for moves also hears of a new stacking order (x) or a new layout (y).
enum VIEW_CHANGE : uint32_t {
  VIEW_X_CHANGED = 1,
  VIEW_Y_CHANGED = 2,
  VIEW_WIDTH_CHANGED = 4,
  VIEW_HEIGHT_CHANGED = 8,
  VIEW_MARKED_DIRTY = 16,
  VIEW_BROUGHT_TO_FRONT = VIEW_MARKED_DIRTY | VIEW_X_CHANGED,
  VIEW_LAID_OUT = VIEW_MARKED_DIRTY | VIEW_Y_CHANGED,
};

// Where a view sits in its parent, or a text in its view.
enum class Alignment : uint8_t { Start, Centre, End, None };

enum class Orientation : uint8_t { Horizontal, Vertical };
