#include "gui/pages/panels/hardware_monitor.h"

#include <array>

#include "engine/strings/strings.h"
#include "gui/pages/board/board_info.h"
#include "gui/pages/model/hii_text.h"
#include "gui/pages/model/layout.h"
#include "gui/pages/model/node_events.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/screens/main_frame.h"
#include "gui/pages/styles.h"
#include "resources/string_ids.h"

constexpr ITEM_TYPE ItemMonitorPanel{.OnTimer = RefreshHardwareMonitor};

namespace {

using enum LAYOUT_TYPE;
using namespace Prop;

struct MONITOR_ITEM {
  BoardValue Item;
  EFI_STRING_ID Label;
  EFI_STRING_ID Value;
};

struct MONITOR_GROUP {
  EFI_STRING_ID Heading;
  std::span<const MONITOR_ITEM> Items;
};

// The order of the readings within a round.
struct MONITOR_SENSOR {
  SensorText Sensor;
  EFI_STRING_ID Label;
  EFI_STRING_ID Value;
};

constexpr MONITOR_ITEM CpuItems[] = {
    {BoardValue::CpuMegahertz, Str::MonitorCpuFrequency, Str::MonitorCpuFrequencyValue},
    {BoardValue::CpuDegrees, Str::MonitorCpuTemperature, Str::MonitorCpuTemperatureValue},
    {BoardValue::GraphicsTenthsOfMegahertz, Str::MonitorApuFrequency, Str::MonitorApuFrequencyValue},
    {BoardValue::CpuRatioThousandths, Str::MonitorRatio, Str::MonitorRatioValue},
    {BoardValue::CpuCoreMillivolts, Str::MonitorCoreVoltage, Str::MonitorCoreVoltageValue},
};
constexpr MONITOR_ITEM MemoryItems[] = {
    {BoardValue::MemoryMegahertz, Str::MonitorMemoryFrequency, Str::MonitorMemoryFrequencyValue},
    {BoardValue::MemoryMillivolts, Str::MonitorMemoryVoltage, Str::MonitorMemoryVoltageValue},
    {BoardValue::MemoryMegabytes, Str::MonitorCapacity, Str::MonitorCapacityValue},
};
constexpr MONITOR_ITEM VoltageItems[] = {
    {BoardValue::Rail12VMillivolts, Str::Monitor12V, Str::Monitor12VValue},
    {BoardValue::Rail5VMillivolts, Str::Monitor5V, Str::Monitor5VValue},
    {BoardValue::Rail3V3Millivolts, Str::Monitor3V3, Str::Monitor3V3Value},
};
constexpr MONITOR_GROUP MonitorGroups[] = {
    {Str::MonitorCpu, CpuItems},
    {Str::MonitorMemory, MemoryItems},
    {Str::MonitorVoltage, VoltageItems},
};

constexpr std::array MonitorSensors{
    MONITOR_SENSOR{SensorText::CpuClock, Str::MonitorCpuFrequency, Str::MonitorCpuFrequencyValue},
    MONITOR_SENSOR{SensorText::CpuTemperature, Str::MonitorCpuTemperature, Str::MonitorCpuTemperatureValue},
    MONITOR_SENSOR{SensorText::GraphicsClock, Str::MonitorApuFrequency, Str::MonitorApuFrequencyValue},
    MONITOR_SENSOR{SensorText::CpuCoreVoltage, Str::MonitorCoreVoltage, Str::MonitorCoreVoltageValue},
    MONITOR_SENSOR{SensorText::CpuRatio, Str::MonitorRatio, Str::MonitorRatioValue},
    MONITOR_SENSOR{SensorText::MemoryClock, Str::MonitorMemoryFrequency, Str::MonitorMemoryFrequencyValue},
    MONITOR_SENSOR{SensorText::MemoryVoltage, Str::MonitorMemoryVoltage, Str::MonitorMemoryVoltageValue},
    MONITOR_SENSOR{SensorText::MemorySize, Str::MonitorCapacity, Str::MonitorCapacityValue},
    MONITOR_SENSOR{SensorText::Rail12V, Str::Monitor12V, Str::Monitor12VValue},
    MONITOR_SENSOR{SensorText::Rail5V, Str::Monitor5V, Str::Monitor5VValue},
    MONITOR_SENSOR{SensorText::Rail3V3, Str::Monitor3V3, Str::Monitor3V3Value},
};

size_t gMonitorRefreshIndex = 0;
// Whether the frame has been shown with its first round, which is read all at once.
bool gFirstRoundTaken = false;

// Apart from the frame's own ids.
enum : NodeId {
  HeadingText = 0x100,
  ItemCell,
  WideItemCell,
  ItemLabel,
  WideItemLabel,
  ItemValue,
  WideItemValue,
  GroupGapImage
};

constexpr int32_t CellWidth = Theme::MonitorWidth / 2;
constexpr int32_t GroupGap = 2 * Theme::Grid;

constexpr NODE_PROPERTY CellLook[] = {FitHeight(), TopMargin(Theme::Grid / 2)};
// Two cells side by side keep a gap between their texts.
constexpr int32_t CellGap = Theme::Grid / 2;
constexpr NODE_PROPERTY LabelLook[] = {FontSize(Theme::NoteFontSize), TextColour(Theme::SecondaryText), FitHeight(),
                                       TextRightInset(CellGap)};
constexpr NODE_PROPERTY ValueLook[] = {FontSize(Theme::BodyFontSize), TextColour(Theme::Text), FitHeight(),
                                       MinHeight(20), TextRightInset(CellGap)};

constexpr STYLE_ENTRY MonitorStyles[] = {
    {HeadingText, Styles::Heading, {Width(Theme::MonitorWidth), MinHeight(24)}},
    {ItemCell, CellLook, {Width(CellWidth)}},
    {WideItemCell, CellLook, {Width(Theme::MonitorWidth)}},
    {ItemLabel, LabelLook, {Width(CellWidth)}},
    {WideItemLabel, LabelLook, {Width(Theme::MonitorWidth)}},
    {ItemValue, ValueLook, {Width(CellWidth)}},
    {WideItemValue, ValueLook, {Width(Theme::MonitorWidth)}},
    {GroupGapImage, {}, {Width(Theme::MonitorWidth), Height(GroupGap)}},
};

// A lone last item of a group has the whole width.
void AppendMonitorItem(PAGE_NODE& Rows, const MONITOR_ITEM& Item, bool Wide) {
  const size_t Tag = static_cast<size_t>(Item.Item);
  PAGE_NODE& Cell = AppendLayoutRow(Rows, {.Id = Wide ? WideItemCell : ItemCell, .Layout = Row});
  const LAYOUT_ROW Texts[] = {
      {.Id = Wide ? WideItemLabel : ItemLabel, .Layout = Label, .Text = Item.Label, .Tag = Tag},
      {.Id = Wide ? WideItemValue : ItemValue, .Layout = Label, .Text = Item.Value, .Tag = Tag},
  };
  AppendLayoutRows(Cell, Texts);
}

void AppendMonitorGroup(PAGE_NODE& Rows, const MONITOR_GROUP& Group) {
  AppendLayoutRow(Rows, {.Id = HeadingText, .Layout = Label, .Text = Group.Heading});
  const bool LoneLast = Group.Items.size() % 2 != 0;
  for (size_t Index = 0; Index < Group.Items.size(); ++Index) {
    AppendMonitorItem(Rows, Group.Items[Index], LoneLast && Index + 1 == Group.Items.size());
  }
}

// The value strings that a round has changed. Only their texts are drawn again: a round repaints no label, nor a
// reading that stayed the same.
std::array<bool, MonitorSensors.size()> gChangedReadings{};

void TakeReading(size_t Index) {
  const MONITOR_SENSOR& Row = MonitorSensors[Index];
  const auto Reading = gBoardInfo.GetSensorText(Row.Sensor);
  if (!Reading || Reading->Text == GetHiiString(gEngineHiiHandle, Row.Value)) return;
  SetHiiStringAllLanguages(gEngineHiiHandle, Row.Value, u"%s", Reading->Text);
  gChangedReadings[Index] = true;
}

bool IsChangedReading(const PAGE_NODE& Node) {
  for (size_t Index = 0; Index < MonitorSensors.size(); ++Index) {
    if (gChangedReadings[Index] && Node.Item.StringId == MonitorSensors[Index].Value) return true;
  }
  return false;
}

void ShowChangedReadings(PAGE_NODE& Panel) {
  VisitNodes(&Panel, [](PAGE_NODE& Node) {
    if (IsChangedReading(Node)) Node.Raise(DIRTY_FORMAT);
  });
  UpdateNodeWidgets(&Panel);
  gChangedReadings = {};
}

// The next run of setup starts as the first did.
void ForgetReadings() {
  for (const MONITOR_SENSOR& Row : MonitorSensors) {
    SetHiiTextAllLanguages(gEngineHiiHandle, Row.Value, GetHiiString(Str::NoReading));
  }
}

}  // namespace

void BuildHardwareMonitorPanel() {
  PAGE_NODE* Rows = FindFrameNode(FrameId::MonitorRows);
  if (!Rows) return;
  gMonitorRefreshIndex = 0;
  gFirstRoundTaken = false;
  gChangedReadings = {};
  AtSetupExit(ForgetReadings);
  bool First = true;
  for (const MONITOR_GROUP& Group : MonitorGroups) {
    if (Group.Items.empty()) continue;
    if (!std::exchange(First, false)) AppendLayoutRow(*Rows, {.Id = GroupGapImage, .Layout = ImageItem});
    AppendMonitorGroup(*Rows, Group);
  }
  ApplyStyleTable(*Rows, MonitorStyles);
}

void RefreshHardwareMonitor(PAGE_NODE& Panel) {
  if (gPopupActive) return;
  if (gMonitorRefreshIndex == MonitorSensors.size()) {
    ShowChangedReadings(Panel);
    gMonitorRefreshIndex = 0;
  }
  TakeReading(gMonitorRefreshIndex++);
}

void ShowFirstReadings() {
  if (std::exchange(gFirstRoundTaken, true)) return;
  for (size_t Index = 0; Index < MonitorSensors.size(); ++Index) TakeReading(Index);
  if (PAGE_NODE* Panel = FindFrameNode(FrameId::MonitorPanel)) ShowChangedReadings(*Panel);
}
