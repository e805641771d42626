#include "gui/pages/model/shown_page.h"

#include <algorithm>

#include "boot/logo/graphics_modes.h"
#include "gui/pages/model/layout.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/styles.h"
#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/loop/timers.h"
#include "gui/toolkit/render/render_manager.h"
#include "gui/toolkit/render/screen.h"
#include "gui/toolkit/text/tooltip.h"
#include "gui/toolkit/views/root_element.h"

NodeRef gCurrentPageTree;
NodeRef gCurrentFocusItem;
NodeRef gShownPageTree;

namespace {

using WorkList = std::vector<void (*)()>;

NodeRef gBlankPage;
TimerHandle gPageTimer;
WorkList gMainLoopWork;
WorkList gExitWork;

void AddOnce(WorkList& List, void (*Work)()) {
  if (std::ranges::find(List, Work) == List.end()) List.push_back(Work);
}

void RunAll(WorkList& List) {
  for (const auto Work : std::exchange(List, {})) Work();
}

bool IsOpaque(const PAGE_NODE& Tree) {
  const uint32_t Colour = Tree.Properties.Get(Prop::Background).value_or(0);
  return Colour == Theme::WithAlpha(Colour, Gfx::OpaqueAlpha);
}

// Covered pages would still be composed, and an old dialog would show around a smaller one.
void HideCoveredPages(const PAGE_NODE& Front) {
  for (const PAGE_NODE* Tree : ListPageTrees()) {
    if (Tree == &Front || !Tree->Control) continue;
    if (IsOpaque(Front) || !(IsOpaque(*Tree) || Tree == gCurrentPageTree)) Tree->GetView()->SetVisible(false);
  }
}

// Losing the focus commits a field that is being edited, which may even open a message box.
void TakeInputAway() {
  CApplication::GetInstance().ReleasePointerCapture();
  CApplication::GetInstance().ClearFocusChain();
  CApplication::GetInstance().ResetPointerHover();
  SetCursorShape(CursorShape::Arrow);
  gShownPageTree = nullptr;
}

void GiveInputTo(PAGE_NODE& Tree) {
  gShownPageTree = &Tree;
  VisitNodes(&Tree, [](PAGE_NODE& Node) {
    if (Node.Control) Node.Control->UpdateFocusEntry();
  });
  CRenderManager::GetInstance().SetDefaultKeyTarget(Tree.GetView());
  gPageTimer = CTimerManager::GetInstance().AddViewTimer(Tree.GetView(), CTimerManager::TicksPerSecond);
}

void PlaceFocus(PAGE_NODE& Tree, PAGE_NODE* Wanted) {
  CFocusChain& Chain = CFocusChain::GetInstance();
  FocusNode(Wanted);
  if (!Chain.GetFocusedView() && Tree.Item.Type) Tree.Item.Type->OnFocusNeeded(Tree);
  Chain.EnsureFocus();
}

}  // namespace

void ShowPage(PAGE_NODE* Tree, PAGE_NODE* Focus) {
  if (!Tree) return;
  const Ref<PAGE_NODE> Held = Tree;
  const NodeRef Wanted = Focus;
  const bool Switched = Tree != gShownPageTree || !Tree->Control || Tree->Dirty == DIRTY_REBUILD;

  CRootElement::GetInstance().GetTooltip()->GetView()->SetVisible(false);
  if (Switched) TakeInputAway();
  UpdateNodeWidgets(Tree);
  HideCoveredPages(*Tree);
  Tree->GetView()->SetVisible(true);
  if (Tree->GetView()->GetNextSibling()) Tree->GetView()->BringToFront();
  if (Switched) GiveInputTo(*Tree);
  PlaceFocus(*Tree, Wanted);
  KeepInputPanelWithPage(Tree->Item.Type && Tree->Item.Type->PutsInputPanelAway);
}

void ShowCurrentPage() { ShowPage(gCurrentPageTree, gCurrentFocusItem); }

void ShowCurrentPageAgain() { ShowPage(gCurrentPageTree); }

void RedrawWholeScreen() {
  CRenderManager& Manager = CRenderManager::GetInstance();
  if (CView* Root = Manager.GetRootView()) Manager.AddDirtyRect(Root);
}

void SwitchToPage(PAGE_NODE* Tree, PAGE_NODE* Focus) {
  if (!Tree) return;
  gCurrentPageTree = Tree;
  gCurrentFocusItem = Focus;
  ShowCurrentPage();
}

void ShowBlankPage() {
  if (!gBlankPage) {
    BuildPageTree(
        gBlankPage,
        {.Layout = LAYOUT_TYPE::PageContainer, .Look = Styles::Overlay, .Style = {Prop::Background(Theme::Black)}});
  }
  SwitchToPage(gBlankPage);
}

void RunInMainLoop(void (*Work)()) {
  AddOnce(gMainLoopWork, Work);
  CApplication::GetInstance().RequestPageRefresh([] { RunAll(gMainLoopWork); });
}

void AtSetupExit(void (*Release)()) { AddOnce(gExitWork, Release); }

void ReleasePages() {
  RunAll(gExitWork);
  gMainLoopWork.clear();
  gPageTimer = {};
  FreeAllPageTrees();
}

void RunOutsideSetup(const std::function<void()>& Launch) {
  GUI_POINTER_PROTOCOL& Pointer = CApplication::GetInstance().GetPointerSource()->Protocol;
  const Resolution Size = GetScreenResolution();
  CScreen::GetInstance().SaveScreen();
  Pointer.Suspend(&Pointer);
  Pointer.Stop(&Pointer);

  Launch();

  Pointer.SetMode(&Pointer, PointerMode::Graphics);
  Pointer.Resume(&Pointer);
  if (GetScreenResolution() != Size) SetGraphicsModeClosestTo(Size);
  CScreen::GetInstance().RestoreScreen();
}
