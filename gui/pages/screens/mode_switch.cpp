#include "gui/pages/screens/mode_switch.h"

#include "gui/pages/model/shown_page.h"
#include "gui/pages/screens/easy_page.h"
#include "gui/pages/screens/main_frame.h"
#include "gui/pages/screens/page_tabs.h"

// The item of the main frame that had the focus when the easy mode was entered from it.
NodeRef gHomeFocusItem;

namespace {

void ReturnToAdvancedMode(PAGE_NODE* Focus) {
  LeaveEasyPage();
  gCurrentPageTree = gMainFrameTree;
  gCurrentFocusItem = nullptr;
  ShowEnginePage();
  // The item may have gone with a page body that was rebuilt meanwhile.
  if (Focus && &GetRootNode(*Focus) == gMainFrameTree.Get()) SwitchToPage(gMainFrameTree, Focus);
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
