#include "gui/pages/panels/tool_buttons.h"

#include "engine/strings/strings.h"
#include "gui/pages/actions/setup_actions.h"
#include "gui/pages/board/board_info.h"
#include "gui/pages/fans/fan_page.h"
#include "gui/pages/model/layout.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/panels/setting_popups.h"
#include "gui/pages/tools/search.h"
#include "gui/pages/tools/tree_map.h"
#include "gui/toolkit/render/screen.h"
#include "gui/toolkit/text/tooltip.h"
#include "gui/toolkit/views/root_element.h"
#include "resources/string_ids.h"

namespace {

constexpr int32_t HintWidth = 115;
constexpr int32_t StorageHintWidth = 150;
constexpr int32_t HintBelowPointer = Theme::CursorSize;
constexpr int32_t HintRoomBelow = 57;       // Below the pointer, for the hint to fit.
constexpr int32_t HintMovedLeftFrom = 125;  // The screen's right edge.
constexpr int32_t LedHintWidth = 295;
constexpr int32_t LedHintLeftOfButton = 300;
constexpr int32_t PopupGap = 3;

CView* HintView() { return CRootElement::GetInstance().GetTooltip()->GetView(); }

void ShowHint(EFI_STRING_ID Text, int32_t X, int32_t Y, int32_t Width) {
  CView* Hint = HintView();
  Hint->SetPosition(X, Y);
  Hint->SetWidth(ScaleX(Width));
  CRootElement::GetInstance().GetTooltip()->SetText(GetHiiString(Text));
  Hint->SetVisible(true);
}

// The LED's hint is long, and lies to the left of its button rather than at the pointer.
void ShowLedHint(const PAGE_NODE& Button) {
  const CView* View = Button.GetView();
  if (!View) return;
  ShowHint(Str::LedHelp, std::max(0, View->GetAbsX() - ScaleX(LedHintLeftOfButton)),
           View->GetAbsY() + View->GetHeight() + ScaleY(PopupGap), LedHintWidth);
  HintView()->BringToFront();
}

bool ShowsHint(ToolEvent Event, EFI_STRING_ID Text, int32_t Width, HintPlacement Placement) {
  if (Event == ToolEvent::Enter) ShowPointerHint(Text, Width, Placement);
  if (Event == ToolEvent::Leave) HidePointerHint();
  return Event != ToolEvent::Activate;
}

void OpenBelow(PAGE_NODE& Button, PAGE_NODE& (*ShowPopup)()) {
  gCurrentFocusItem = &Button;
  PlaceBelowButton(ShowPopup(), Button);
}

void LanguageButton(PAGE_NODE& Button, ToolEvent Event) {
  if (!ShowsHint(Event, Str::LanguageHint, HintWidth, HintPlacement::IfItFits)) OpenBelow(Button, ShowLanguagePopup);
}

void LedButton(PAGE_NODE& Button, ToolEvent Event) {
  if (Event == ToolEvent::Enter) return ShowLedHint(Button);
  if (Event == ToolEvent::Leave) return HidePointerHint();
  OpenBelow(Button, ShowLedPopup);
}

}  // namespace

void ShowPointerHint(EFI_STRING_ID Text, int32_t Width, HintPlacement Placement) {
  const CRootElement& Root = CRootElement::GetInstance();
  const CView* Pointer = Root.GetCursorView();
  const int32_t ScreenWidth = Root.GetView()->GetWidth();
  int32_t X = Pointer->GetAbsX();
  const int32_t Y = Pointer->GetAbsY();
  const bool NearRight = X + ScaleX(Width) >= ScreenWidth;
  const bool NearBottom = Y + ScaleY(HintRoomBelow) >= Root.GetView()->GetHeight();
  if (NearRight || NearBottom) {
    if (Placement == HintPlacement::IfItFits) return HintView()->BringToFront();
    X = ScreenWidth - ScaleX(HintMovedLeftFrom);
  }
  ShowHint(Text, X, Y + ScaleY(HintBelowPointer), Width);
  // Below the pointer it would leave the screen, so it goes above.
  if (NearBottom) HintView()->SetY(std::max(0, Y - HintView()->GetHeight()));
  HintView()->BringToFront();
}

void HidePointerHint() {
  CView* Hint = HintView();
  Hint->SetVisible(false);
  Hint->SendToBack();
  Hint->RequestRender();
}

void PlaceBelowButton(PAGE_NODE& Popup, const PAGE_NODE& Button) {
  const CView* View = Button.GetView();
  if (!View) return;
  AppendNodeProperty(Popup, {Prop::X.Unscaled(View->GetAbsX()),
                             Prop::Y.Unscaled(View->GetAbsY() + View->GetHeight() + ScaleY(PopupGap))});
}

void ShowHotKeysButton(PAGE_NODE&, ToolEvent Event) {
  if (!ShowsHint(Event, Str::HotKeysHint, HintWidth, HintPlacement::MovedLeft)) ShowGeneralHelp();
}

void OpenSearchButton(PAGE_NODE&, ToolEvent Event) {
  if (!ShowsHint(Event, Str::SearchTitle, HintWidth, HintPlacement::MovedLeft)) HotKeyF9();
}

void OpenLanguagePopupButton(PAGE_NODE& Button, ToolEvent Event) { LanguageButton(Button, Event); }

void OpenEasyLanguagePopupButton(PAGE_NODE& Button, ToolEvent Event) { LanguageButton(Button, Event); }

void OpenLedPopupButton(PAGE_NODE& Button, ToolEvent Event) { LedButton(Button, Event); }

void OpenEasyLedPopupButton(PAGE_NODE& Button, ToolEvent Event) { LedButton(Button, Event); }

void RunStorageToolButton(PAGE_NODE& Button, ToolEvent Event) {
  if (ShowsHint(Event, Str::StorageToolHint, StorageHintWidth, HintPlacement::IfItFits)) return;
  gCurrentFocusItem = &Button;
  gBoardInfo.RunStorageTool(static_cast<uint8_t>(Button.Item.Tag));
}

void PinboardToolButton(PAGE_NODE&, ToolEvent Event) {
  if (!ShowsHint(Event, Str::PinboardHint, HintWidth, HintPlacement::IfItFits)) PinboardButton();
}

void FanToolButton(PAGE_NODE&, ToolEvent Event) {
  if (!ShowsHint(Event, Str::FanButtonTooltip, HintWidth, HintPlacement::IfItFits)) OpenFanControlPage();
}
