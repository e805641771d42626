// The frame of the advanced mode: header, tool bar, tabs, page area, help pane, monitor panel and footer.
#pragma once

#include "gui/pages/model/page_node.h"

// The nodes that others look for with FindNodeById.
namespace FrameId {
enum : NodeId {
  Logo = 1,
  Header,
  Clock,
  ToolBar,
  LanguageButton,
  PinboardButton,
  FanButton,
  SearchButton,
  LedButton,
  Pages,
  TabBar,
  PageArea,
  HelpArea,
  HelpPane,
  Footer,
  FaqButton,
  MonitorPanel,
  MonitorRows,  // Theme::MonitorWidth wide, and empty at first.
};
}  // namespace FrameId

extern NodeRef gMainFrameTree;
// The board wants no logo shown.
extern bool gBoardSwitch9;

// The frame, its tabs, and the bodies of the pages that are likely to be opened. Needs the engine's tables.
void BuildSetupPageTrees();

bool IsMainFrameShown();
PAGE_NODE* FindFrameNode(NodeId Id);
