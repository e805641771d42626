#include "gui/pages/model/node_widgets.h"

#include "gui/pages/model/items.h"
#include "gui/pages/model/node_events.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/model/widget_factory.h"
#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/render/screen.h"
#include "gui/toolkit/views/root_element.h"

namespace {

CView* FindParentView(const PAGE_NODE& Node) {
  if (!Node.Parent) return CRootElement::GetInstance().GetView();
  if (Node.Parent->LayoutType == LAYOUT_TYPE::BareView) return Node.Parent->BareView;
  return Node.Parent->Control ? Node.Parent->Control->GetContentView() : nullptr;
}

void BindNode(PAGE_NODE& Node) {
  Node.Control->SetUserData(&Node);
  if (!Node.Properties.IsEmpty()) Node.Control->ApplyProperties(Node.Properties);
  if (Node.Item.Type || Node.Item.Handler) Node.Control->SetCallback(NodeEventCallback);
}

// A bare view is never bound: its children are, inside it.
void CreateBareView(PAGE_NODE& Node) {
  Node.BareView = CView::CreateTopLevel();
  Node.BareView->SetSize(gScreenWidth, gScreenHeight);
}

void CreateNodeWidget(PAGE_NODE& Node) {
  if (Node.LayoutType == LAYOUT_TYPE::BareView) return CreateBareView(Node);
  CView* Parent = FindParentView(Node);
  if (!Parent) return;
  Node.Control = CreateWidgetForNode(Node, Parent);
  Node.Dirty = DIRTY_FORMAT;
}

void ApplyNodeValue(PAGE_NODE& Node, CControl& Control) {
  if (!HasValue(Node)) return;
  Node.ShownValue = GetNodeValue(Node);
  Control.SetValueType(Node.ValueType);
  if (Node.ShownValue) Control.SetValue(Node.ShownValue);
}

void ApplyNodeState(PAGE_NODE& Node, CControl& Control) {
  Node.Item.State = EvaluateItemState(Node);
  Control.SetState(Node.Item.State);
  if (&GetRootNode(Node) == gShownPageTree) Control.UpdateFocusEntry();
}

// Everything but the properties.
void ApplyNodeFormat(PAGE_NODE& Node, CControl& Control) {
  Node.ShownFormat = BuildFormatRecord(Node);
  if (!std::holds_alternative<std::monostate>(Node.ShownFormat)) Control.SetFormat(Node.ShownFormat);
  ApplyNodeValue(Node, Control);
  ApplyNodeFocusability(Node, Control);
  ApplyNodeState(Node, Control);
}

void ApplyDirtyLevel(PAGE_NODE& Node) {
  if (Node.Dirty == DIRTY_REBUILD) DetachNodeWidgets(&Node);
  if (!Node.GetView()) {
    CreateNodeWidgets(&Node);
    BindNodeWidgets(&Node, BindMode::Bind);
  }
  if (Node.BareView) return void(Node.Dirty = DIRTY_NONE);
  const Ref<CControl> Control = Node.Control.Lock();
  if (!Control) return;

  const DIRTY_LEVEL Level = std::exchange(Node.Dirty, DIRTY_NONE);
  if (Level >= DIRTY_TEXT) ++Node.Reapplied;
  if (Level >= DIRTY_FORMAT) return ApplyNodeFormat(Node, *Control);
  if (Level == DIRTY_TEXT) ApplyNodeValue(Node, *Control);
  if (Level >= DIRTY_STATE) ApplyNodeState(Node, *Control);
}

// A widget can outlive its node by the length of a call, and must not report to it meanwhile.
void ForgetNodeControls(PAGE_NODE& Node) {
  if (Node.Control) Node.Control->SetUserData(nullptr);
  Node.Control = nullptr;
  Node.BareView = nullptr;
  for (PAGE_NODE* Child : Node.Children) ForgetNodeControls(*Child);
}

bool FocusView(CView* View) {
  if (!View) return false;
  const Weak<CView> Target = View;
  CApplication::GetInstance().SetFocus(View);
  return Target && CFocusChain::GetInstance().GetFocusedView() == Target;
}

}  // namespace

void CreateNodeWidgets(PAGE_NODE* Node) {
  VisitNodes(Node, [](PAGE_NODE& Each) {
    if (!Each.GetView()) CreateNodeWidget(Each);
  });
}

void BindNodeWidgets(PAGE_NODE* Node, BindMode Mode) {
  VisitNodes(Node, [Mode](PAGE_NODE& Each) {
    const Ref<CControl> Control = Each.Control.Lock();
    if (!Control) return;
    Mode == BindMode::Bind ? BindNode(Each) : ApplyNodeFormat(Each, *Control);
  });
}

void UpdateNodeWidgets(PAGE_NODE* Node) { VisitNodes(Node, ApplyDirtyLevel); }

void RefreshPageNodes(PAGE_NODE* Node) {
  VisitNodes(Node, [](PAGE_NODE& Each) {
    if (HasFormat(Each) || Each.LayoutType == LAYOUT_TYPE::Row) Each.Raise(DIRTY_FORMAT);
    if (Each.LayoutType == LAYOUT_TYPE::SetupPage) Each.Raise(DIRTY_STATE);
    if (HasValue(Each)) Each.Raise(DIRTY_TEXT);
  });
}

void RefreshFixedTrees() {
  for (PAGE_NODE* Tree : ListPageTrees()) RefreshPageNodes(Tree);
}

void RedrawPageNodes(PAGE_NODE* Node) {
  RefreshPageNodes(Node);
  UpdateNodeWidgets(Node);
}

void DetachNodeWidgets(PAGE_NODE* Node) {
  const Ref<CView> View = Node ? Node->GetView() : nullptr;
  if (!View) return;
  ForgetNodeControls(*Node);
  View->RemoveFromParent();
}

bool FocusNode(PAGE_NODE* Node) { return Node && FocusView(Node->GetView()); }

bool FocusFirstInside(PAGE_NODE* Node) {
  return FocusNode(FindNode(Node, [](PAGE_NODE& Each) {
    const CView* View = Each.GetView();
    return View && View->IsInteractive() && View->IsFocusable();
  }));
}

void ScrollToFocus() {
  // Rows take their heights in deferred tasks.
  CDeferredTaskList::GetInstance().RunPending();
  CView* Focused = CFocusChain::GetInstance().GetFocusedView();
  if (!Focused) return;
  gScrollTarget = Focused;
  Focused->PostEventToAncestor(EVENT_FOCUS_SHOWN);
}
