// The one-screen overview of the easy mode, as the rest of setup works with it.
#pragma once

#include "gui/pages/model/page_node.h"

// The nodes that others look for with FindNodeById.
namespace EasyId {
enum : NodeId {
  Logo = 1,
  Clock,
  ToolBar,
  LanguageButton,
  SearchButton,
  LedButton,
  BoardLine,
  CpuName,
  CpuSpeed,
  MemorySize,
  CpuTemperature,
  TemperatureGraph,
  CpuVoltage,
  BoardTemperature,
  DimmLines,
  SataLines,
  MemoryProfile,
  MemoryProfileStatus,
  FanRows,
  FanCurve,
  FanControlButton,
  Choices,
  TuningPanel,
  TuningPicture,
  TuningBadge,
  TuningLabel,
  TuningPrevious,
  TuningNext,
  BootPanel,
  BootPriority,
  BootMenuButton,
  Footer,
  FaqButton,
  // Each row of the fan list has these three.
  FanSymbol,
  FanName,
  FanSpeed,
};
}  // namespace EasyId

extern NodeRef gEasyPageTree;

// Builds the page once, after the board information.
void BuildEasyPage();
PAGE_NODE* FindEasyNode(NodeId Id);

// Stops what moves, and hands over the choices.
void LeaveEasyPage();

// These two put what was chosen on the page into the variable cache, and forget it.
void WriteBackBootOrder();
void WriteBackTuningMode();
// The cache has new values: drops the choices and reads the page again.
void ReloadEasyPage();

// Sets the fan symbols from the last speeds read; without Spin they all stand still.
void UpdateFanIcons(bool Spin);

// The easy page's fan graph: built again from freshly prepared fan profiles, or redrawn after a fan changed.
void PrepareEasyFanGraph();
void RefreshEasyFanGraph();
