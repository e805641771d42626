#include "gui/pages/screens/mode_switch.h"

#include "gui/pages/model/shown_page.h"
#include "gui/pages/screens/easy_page.h"
#include "gui/pages/screens/main_frame.h"
#include "gui/pages/screens/page_tabs.h"

void SwitchToAdvancedMode() {
  LeaveEasyPage();
  gCurrentPageTree = gMainFrameTree;
  gCurrentFocusItem = nullptr;
  ShowEnginePage();
}

void ToggleSetupMode() {
  if (IsMainFrameShown()) {
    SwitchToEasyMode();
  } else if (IsEasyPageShown()) {
    SwitchToAdvancedMode();
  }
}

bool IsEasyPageShown() { return gEasyPageTree && gShownPageTree == gEasyPageTree.Get(); }

bool IsEasyModeCurrent() { return gEasyPageTree && gCurrentPageTree == gEasyPageTree.Get(); }
