// The tool buttons of the main frame and the easy page: what they open, and the hint that each shows under the
// pointer. A row of either screen gets its button's item type from here.
#pragma once

#include "gui/pages/model/page_node.h"

enum class ToolEvent : uint8_t { Activate, Enter, Leave };

using ToolButtonHandler = void (*)(PAGE_NODE& Button, ToolEvent Event);

// Enter and a click activate; the pointer's coming and going are reported too (the row needs Prop::ReportPointer).
template <ToolButtonHandler Handler>
inline constexpr ITEM_TYPE ItemToolButton{
    .OnActivate = [](PAGE_NODE& Button, const ControlValue&) { Handler(Button, ToolEvent::Activate); },
    .OnHover = [](PAGE_NODE& Button, bool Entered) { Handler(Button, Entered ? ToolEvent::Enter : ToolEvent::Leave); },
};

// Where a hint goes beside the pointer.
enum class HintPlacement : uint8_t {
  MovedLeft,  // Near the right or bottom edge of the screen, it moves to the left.
  IfItFits,   // Near those edges, no hint is shown.
};

// The hint, Width design pixels wide, below the pointer. Leave hides it.
void ShowPointerHint(EFI_STRING_ID Text, int32_t Width, HintPlacement Placement);
void HidePointerHint();

// Puts a popup's box 3 pixels below the button, at the button's left edge.
void PlaceBelowButton(PAGE_NODE& Popup, const PAGE_NODE& Button);

// The buttons of this folder.
void ShowHotKeysButton(PAGE_NODE& Button, ToolEvent Event);
void OpenSearchButton(PAGE_NODE& Button, ToolEvent Event);
void OpenLanguagePopupButton(PAGE_NODE& Button, ToolEvent Event);
void OpenEasyLanguagePopupButton(PAGE_NODE& Button, ToolEvent Event);
void OpenLedPopupButton(PAGE_NODE& Button, ToolEvent Event);
void OpenEasyLedPopupButton(PAGE_NODE& Button, ToolEvent Event);
// The item's Tag is the action that the board's storage tool gets.
void RunStorageToolButton(PAGE_NODE& Button, ToolEvent Event);

// The Pinboard and fan buttons, which open those tools.
void PinboardToolButton(PAGE_NODE& Button, ToolEvent Event);
void FanToolButton(PAGE_NODE& Button, ToolEvent Event);
