#include "gui/pages/screens/mode_switch.h"

#include "gui/pages/model/shown_page.h"
#include "gui/pages/screens/easy_page.h"
#include "gui/pages/screens/main_frame.h"
#include "gui/pages/screens/page_tabs.h"

// The item of the main frame that had the focus when the easy mode was entered from it.
NodeRef gHomeFocusItem;

namespace {

// The focus is held weakly: showing the page may build its rows anew, and the item goes with its old row.
void ReturnToAdvancedMode(NodeRef Focus) {
  LeaveEasyPage();
  gCurrentPageTree = gMainFrameTree;
  gCurrentFocusItem = nullptr;
  ShowEnginePage();
  if (PAGE_NODE* Item = Focus.Get(); Item && &GetRootNode(*Item) == gMainFrameTree.Get())
    SwitchToPage(gMainFrameTree, Item);
}

}  // namespace

void SwitchToAdvancedMode() { ReturnToAdvancedMode(nullptr); }

void SwitchToEasyModeButton() {
  gHomeFocusItem = gCurrentFocusItem;
  SwitchToEasyMode();
}

void ToggleSetupMode() {
  if (IsMainFrameShown()) {
    SwitchToEasyModeButton();
  } else if (IsEasyPageShown()) {
    ReturnToAdvancedMode(gHomeFocusItem);
  }
}

bool IsEasyPageShown() { return gEasyPageTree && gShownPageTree == gEasyPageTree.Get(); }

bool IsEasyModeCurrent() { return gEasyPageTree && gCurrentPageTree == gEasyPageTree.Get(); }
