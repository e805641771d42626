#include "gui/pages/model/node_events.h"

#include "gui/pages/hot_keys.h"
#include "gui/pages/model/shown_page.h"
#include "gui/toolkit/loop/application.h"

bool gPopupActive = false;
bool gRefreshEnabled = true;

namespace {

const ITEM_TYPE& TypeOf(const PAGE_NODE& Node) {
  static constexpr ITEM_TYPE Plain;
  return Node.Item.Type ? *Node.Item.Type : Plain;
}

void Activate(PAGE_NODE& Node, const ControlValue& Chosen) {
  if (TypeOf(Node).OnActivate) TypeOf(Node).OnActivate(Node, Chosen);
  Node.Item.Handler(Node);
}

void Cancel(PAGE_NODE& Node) {
  if (TypeOf(Node).OnCancel) return TypeOf(Node).OnCancel(Node);
  if (Node.Parent) Cancel(*Ref(Node.Parent));
}

void TakeKey(PAGE_NODE& Node, ControlEvent& Event) {
  const KEY_RECORD Key = CApplication::GetInstance().GetLastKey();
  const auto OnKey = TypeOf(Node).OnKey;
  if (OnKey) OnKey(Node, Event);
  // The screen can be captured anywhere.
  if ((!OnKey && !gPopupActive) || Key.ScanCode == SCAN_F12) DispatchSetupHotKey(Key);
}

void Tell(void (*Handler)(PAGE_NODE&, bool), PAGE_NODE& Node, bool Flag) {
  if (Handler) Handler(Node, Flag);
}

}  // namespace

void NodeEventCallback(void* UserData, ControlEvent& Event) {
  // A picker whose page is gone still reports that its panel closed.
  if (Event.Code == CONTROL_EVENT_PANEL) gRefreshEnabled = Event.Value.Number() == PANEL_CLOSED;
  const Ref<PAGE_NODE> Held = static_cast<PAGE_NODE*>(UserData);
  if (!Held) return;
  PAGE_NODE& Node = *Held;
  const ITEM_TYPE& Type = TypeOf(Node);

  // Else a key would be acted on once more for each container that it climbs through.
  Event.Handled = true;
  switch (Event.Code) {
    case CONTROL_EVENT_ACTIVATE: return Activate(Node, Event.Value);
    case CONTROL_EVENT_CANCEL: return Cancel(Node);
    case CONTROL_EVENT_KEY: return TakeKey(Node, Event);
    case CONTROL_EVENT_CLICK: return Type.OnClick(Node);
    case CONTROL_EVENT_BEGIN_EDIT: return Type.OnBeginEdit(Node);
    case CONTROL_EVENT_ROW_FOCUS: return Tell(Type.OnFocus, Node, !Event.Value);
    case CONTROL_EVENT_FOCUS_IN: return Tell(Type.OnFocus, Node, true);
    case CONTROL_EVENT_FOCUS_OUT: return Tell(Type.OnFocus, Node, false);
    case CONTROL_EVENT_HOVER_IN: return Tell(Type.OnHover, Node, true);
    case CONTROL_EVENT_HOVER_OUT: return Tell(Type.OnHover, Node, false);
    case CONTROL_EVENT_PANEL: break;
    case CONTROL_EVENT_CURRENT_CHANGED: gCurrentFocusItem = FindNodeByDescriptor(Event.Item, gShownPageTree); break;
    case CONTROL_EVENT_TIMER:
      if (&GetRootNode(Node) == gShownPageTree) Type.OnTimer(Node);
      break;
  }
}
