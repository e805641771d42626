#include "gui/pages/fans/fan_page.h"

#include <algorithm>
#include <optional>

#include "engine/strings/strings.h"
#include "gui/pages/fans/fan_profiles.h"
#include "gui/pages/model/layout.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/screens/easy_page.h"
#include "gui/pages/screens/main_frame.h"
#include "gui/pages/screens/mode_switch.h"
#include "gui/pages/styles.h"
#include "gui/toolkit/charts/fan_curve.h"
#include "gui/toolkit/charts/fan_curve_chart.h"
#include "gui/toolkit/render/screen.h"
#include "platform/uefi/text/print.h"
#include "resources/image_ids.h"
#include "resources/string_ids.h"

NodeRef gFanPageTree;

namespace {

using enum LAYOUT_TYPE;
using namespace Prop;

namespace Id {
enum : NodeId {
  Root = 43008,
  HeaderIcon = 43009,
  HeaderRule = 43010,
  ControlsFocus = 43011,
  FanListFocus = 43012,
  LeftColumn = 43013,
  FanList = 43014,
  OptimizeAll = 43015,
  ListSeparator = 43016,
  FanButton = 43017,
  FanPicture = 43018,
  SwitchBox = 43019,
  Switch = 43020,
  ChartArea = 43021,
  SliderArea = 43022,
  ModeRow = 43023,
  SliderTrack = 43024,
  Standard = 43025,
  Silent = 43026,
  Turbo = 43027,
  FullSpeed = 43028,
  Manual = 43029,
  FanOffBox = 43030,
  FanOffLabel = 43031,
  ButtonRow = 43032,
  Undo = 43033,
  Apply = 43080,
  Exit = 43082,
  Title = 43083,
  Help = 43084,
  // The side of the page with the fan's controls.
  ControlPanel = 43100,
  Chart = 0xE000,
  FirstPoint = 0xE001,
};
}  // namespace Id

constexpr NodeId ModeButtons[] = {Id::Standard, Id::Silent, Id::Turbo, Id::Manual, Id::FullSpeed};  // By mode.

// The design of the page. The chart and everything stacked under it keep real pixels on every screen, so that its
// curves are stored as they were drawn; the rest is laid out on the design screen.
constexpr int32_t Margin = 24;
constexpr int32_t ColumnTop = 128;
constexpr int32_t ColumnHeight = 560;
constexpr int32_t LeftWidth = 248;
constexpr int32_t PanelLeft = Margin + LeftWidth + 16;
constexpr int32_t PanelWidth = Theme::DesignWidth - Margin - PanelLeft;
constexpr int32_t PanelInner = PanelWidth - 2 * Margin;
constexpr int32_t FocusBar = 2;
constexpr int32_t ListWidth = LeftWidth - 32;
constexpr int32_t FanButtonHeight = 52;
constexpr int32_t FanButtonGap = 12;
constexpr int32_t PictureY = 72;
constexpr int32_t PictureSize = 96;
constexpr int32_t OptimizeY = PictureY + PictureSize + 32;
constexpr int32_t ListY = OptimizeY + Theme::ButtonHeight + 45;

constexpr int32_t ChartMargin = 8;  // Half a handle, so that a handle's centre is its point.
constexpr int32_t HandleSize = 2 * ChartMargin;
constexpr int32_t ChartWidth = FanChart::Width + 2 * ChartMargin;
constexpr int32_t ChartHeight = FanChart::Height + 2 * ChartMargin;
constexpr int32_t AxisWidth = 48;
constexpr int32_t AxisTitleHeight = 20;
constexpr int32_t TickHeight = 16;
constexpr int32_t TickWidth = 32;
constexpr int32_t TopRowY = 0;
constexpr int32_t ChartAreaY = 40;
constexpr int32_t ChartY = AxisTitleHeight + 4;
constexpr int32_t TicksY = ChartY + ChartHeight + 4;
constexpr int32_t ChartAreaHeight = TicksY + 2 * TickHeight + 4;
constexpr int32_t SliderY = ChartAreaY + ChartAreaHeight + 12;
constexpr int32_t SliderHeight = Theme::ButtonHeight;
// The stack from the top row to the modes, in real pixels; the page centres it in the panel.
constexpr int32_t StackHeight = SliderY + SliderHeight;
constexpr int32_t ModeGap = 10;
constexpr int32_t ModeWidth = (PanelInner - 4 * ModeGap) / 5;
constexpr int32_t SwitchWidth = 120;
constexpr int32_t SwitchHeight = 28;
constexpr int32_t CheckSize = 20;
constexpr int32_t TickStep = 20;  // Degrees, and percent.

// Whether the fan's controls are locked while the fan list has the focus.
bool gLocked = false;
// What each chart shows, by fan: its curves in pixels. The charts copy it when they are made.
std::array<FAN_PROFILE, FanHeaderCount> gChartData{};
// The node of the chart of the chosen fan.
NodeRef gCurrentFanChart;

void OnFanButtonEvent(PAGE_NODE& Node, std::optional<uint32_t> Value);
void OnFanChartChanged();
void OnFanModeButton(PAGE_NODE& Node);
void OnPwmDcSwitch(PAGE_NODE& Node);
void OnFanOffCheckBox();
void OnOptimizeAll();
void OnFanUndo();
void OnFanApply();
void OnFanPageExit();

bool IsLockable(PAGE_NODE& Node) { return !gLocked && Node.Item.State == ITEM_STATE_NORMAL; }

constexpr ITEM_TYPE ItemFanRoot{.OnCancel = OnFanPageExit};
constexpr ITEM_TYPE ItemFanButton{
    .OnFocus = [](PAGE_NODE& Node, bool Gained) { OnFanButtonEvent(Node, Gained ? 1 : 0); },
};
constexpr ITEM_TYPE ItemLockable{.IsFocusable = IsLockable};
constexpr ITEM_TYPE ItemSwitch{
    .GetValue = [](PAGE_NODE& Node) -> ControlValue { return Node.Item.Current; },
    .IsFocusable = IsLockable,
    .OnActivate =
        [](PAGE_NODE& Node, const ControlValue& Chosen) {
          Node.Item.Current = Chosen.Number();
          Node.Raise(DIRTY_TEXT);
        },
};
constexpr ITEM_TYPE ItemCheckBox{.IsFocusable = IsLockable};
constexpr ITEM_TYPE ItemFanOffLabel{.OnClick = OnFanOffCheckBox};
constexpr ITEM_TYPE ItemFanChart{};
constexpr ITEM_TYPE ItemPoint{.IsFocusable = IsLockable};

constexpr NODE_PROPERTY ModeButton[] = {
    Width(ModeWidth),
    Height(Theme::ButtonHeight),
    FontSize(Theme::BodyFontSize),
    AlignX(Alignment::Centre),
    AlignY(Alignment::Centre),
    TextColour(Theme::SoftText),
    CurrentTextColour(Theme::Accent),
    HoverTextColour(Theme::Accent),
    FocusTextColour(Theme::TextOnAccent),
    HoverFocusTextColour(Theme::TextOnAccent),
    Background(Theme::Panel),  // The slider's track runs behind, between the stops.
    PaintFill(),
    PaintOutline(),
    FocusFill(Theme::AccentFill),
    HoverFocusFill(Theme::Accent),
};
constexpr NODE_PROPERTY Tick[] = {FontSize(Theme::NoteFontSize), TextColour(Theme::SecondaryText),
                                  Height.Unscaled(TickHeight), AlignY(Alignment::Centre)};

// clang-format off
constexpr LAYOUT_ROW PageRows[] = {
    {.Id = Id::Root, .Layout = PageContainer, .Look = Styles::Page, .Style = {NavigationMode(NAV_MODE::Row)},
     .Type = &ItemFanRoot},
    {.Id = Id::HeaderIcon, .Layout = ImageItem, .Box = {Margin, 20, 28, 28}, .Style = {Image(Img::ToolFan)}},
    {.Id = Id::Title, .Layout = Label, .Box = {Margin + 40, 18, 600}, .Look = Styles::Title,
     .Style = {MinHeight(32), AlignY(Alignment::Centre)}, .Text = Str::FanPageTitle},
    {.Id = Id::Help, .Layout = Label, .Box = {Margin, 58, Theme::DesignWidth - 2 * Margin}, .Look = Styles::Body,
     .Style = {TextColour(Theme::SoftText), WrapText()}, .Text = Str::FanPageHelp},
    {.Id = Id::HeaderRule, .Layout = ImageItem, .Box = {0, ColumnTop - 16, Theme::DesignWidth}, .Look = Styles::Hairline},

    {.Id = Id::LeftColumn, .Layout = PageContainer, .Box = {Margin, ColumnTop, LeftWidth, ColumnHeight},
     .Look = Styles::Panel, .Style = {NavigationMode(NAV_MODE::List)}},
    {.Id = Id::FanListFocus, .Parent = Id::LeftColumn, .Layout = ImageItem, .Box = {0, 0, LeftWidth, FocusBar},
     .Style = {Background(Theme::Accent)}},
    {.Id = Id::FanPicture, .Parent = Id::LeftColumn, .Layout = ImageItem,
     .Box = {(LeftWidth - PictureSize) / 2, PictureY, PictureSize, PictureSize}, .Style = {Image(Img::FanPageFan)}},
    {.Id = Id::OptimizeAll, .Parent = Id::LeftColumn, .Layout = Button, .Box = {16, OptimizeY, ListWidth},
     .Look = Styles::Button, .Text = Str::OptimizeAllFans, .Handler = OnOptimizeAll},
    {.Id = Id::ListSeparator, .Parent = Id::LeftColumn, .Layout = ImageItem, .Box = {16, ListY - 23, ListWidth},
     .Look = Styles::Rule},
    // A list that hands Up at its top to the column, so that the keys reach "Optimize All".
    {.Id = Id::FanList, .Parent = Id::LeftColumn, .Layout = PageContainer,
     .Box = {16, ListY, ListWidth, 3 * FanButtonHeight + 2 * FanButtonGap},
     .Style = {NavigationMode(NAV_MODE::List), ChainEnabled()}},

    {.Id = Id::ControlPanel, .Layout = PageContainer, .Box = {PanelLeft, ColumnTop, PanelWidth, ColumnHeight},
     .Look = Styles::Panel, .Style = {NavigationMode(NAV_MODE::List)}},
    {.Id = Id::ControlsFocus, .Parent = Id::ControlPanel, .Layout = ImageItem, .Box = {0, 0, PanelWidth, FocusBar},
     .Style = {Background(Theme::Accent)}},
    {.Id = Id::FanOffBox, .Parent = Id::ControlPanel, .Layout = Button,
     .Style = {X(Margin), Y.Unscaled(TopRowY + 4), Width.Unscaled(CheckSize), Height.Unscaled(CheckSize),
               Icon(Img::CheckBoxOff), IconSize.Unscaled(CheckSize), IconPlace(IconPlacement::BeforeText)},
     .Type = &ItemCheckBox, .Handler = OnFanOffCheckBox},
    {.Id = Id::FanOffLabel, .Parent = Id::ControlPanel, .Layout = Label, .Look = Styles::Body,
     .Style = {X(Margin + CheckSize + 10), Y.Unscaled(TopRowY), Width(200), MinHeight(SwitchHeight),
               AlignY(Alignment::Centre)},
     .Text = Str::FanOffLabel, .Type = &ItemFanOffLabel},
    {.Id = Id::SwitchBox, .Parent = Id::ControlPanel, .Layout = PageContainer,
     .Style = {X(PanelWidth - Margin - SwitchWidth), Y.Unscaled(TopRowY), Width(SwitchWidth),
               Height.Unscaled(SwitchHeight)}},
    {.Id = Id::Switch, .Parent = Id::SwitchBox, .Layout = ToggleSwitch,
     .Style = {Width(SwitchWidth), Height.Unscaled(SwitchHeight), LabelMode(ToggleLabels::PwmDc),
               FontSize(Theme::ToggleFontSize), TextColour(Theme::SoftText), FocusTextColour(Theme::Text),
               DisabledTextColour(Theme::DisabledText)},
     .ValueType = VALUE_CHECKBOX, .Type = &ItemSwitch, .Handler = OnPwmDcSwitch},

    {.Id = Id::ChartArea, .Parent = Id::ControlPanel, .Layout = PageContainer,
     .Style = {X(Margin), Y.Unscaled(ChartAreaY), Width(PanelInner), Height.Unscaled(ChartAreaHeight)}},
    {.Parent = Id::ChartArea, .Layout = Label, .Look = Styles::Note,
     .Style = {Width(AxisWidth + 200), Height.Unscaled(AxisTitleHeight)}, .Text = Str::FanChartDuty},
    {.Parent = Id::ChartArea, .Layout = ImageItem,
     .Style = {X.Unscaled(AxisWidth + ChartMargin), Y.Unscaled(ChartY + ChartMargin), Width.Unscaled(FanChart::Width),
               Height.Unscaled(FanChart::Height), Image(Img::FanChartGrid)}},
    {.Parent = Id::ChartArea, .Layout = Label, .Look = Styles::Note,
     .Style = {X.Unscaled(AxisWidth), Y.Unscaled(TicksY + TickHeight + 4), Width.Unscaled(ChartWidth),
               Height.Unscaled(TickHeight), AlignX(Alignment::End), AlignY(Alignment::Centre)},
     .Text = Str::FanChartTemperature},

    {.Id = Id::SliderArea, .Parent = Id::ControlPanel, .Layout = PageContainer,
     .Style = {X(Margin), Y.Unscaled(SliderY), Width(PanelInner), Height.Unscaled(SliderHeight)}},
    {.Id = Id::SliderTrack, .Parent = Id::SliderArea, .Layout = ImageItem,
     .Style = {X(ModeWidth / 2), Y(Theme::ButtonHeight / 2), Width(PanelInner - ModeWidth), Height.Unscaled(2),
               Background(Theme::Border)}},
    {.Id = Id::ModeRow, .Parent = Id::SliderArea, .Layout = HorizontalList,
     .Style = {Width(PanelInner), Height.Unscaled(Theme::ButtonHeight), Spacing(ModeGap), NoWrap(), ChainEnabled()}},
    {.Id = Id::Standard, .Parent = Id::ModeRow, .Layout = Button, .Look = ModeButton, .Text = Str::FanModeStandard,
     .Type = &ItemLockable, .Tag = size_t(FanMode::Standard), .Handler = OnFanModeButton},
    {.Id = Id::Silent, .Parent = Id::ModeRow, .Layout = Button, .Look = ModeButton, .Text = Str::FanModeSilent,
     .Type = &ItemLockable, .Tag = size_t(FanMode::Silent), .Handler = OnFanModeButton},
    {.Id = Id::Turbo, .Parent = Id::ModeRow, .Layout = Button, .Look = ModeButton, .Text = Str::FanModeTurbo,
     .Type = &ItemLockable, .Tag = size_t(FanMode::Turbo), .Handler = OnFanModeButton},
    {.Id = Id::FullSpeed, .Parent = Id::ModeRow, .Layout = Button, .Look = ModeButton, .Text = Str::FanModeFullSpeed,
     .Type = &ItemLockable, .Tag = size_t(FanMode::FullSpeed), .Handler = OnFanModeButton},
    {.Id = Id::Manual, .Parent = Id::ModeRow, .Layout = Button, .Look = ModeButton, .Text = Str::FanModeManual,
     .Type = &ItemLockable, .Tag = size_t(FanMode::Manual), .Handler = OnFanModeButton},

    {.Id = Id::ButtonRow, .Layout = Row, .Box = {PanelLeft, ColumnTop + ColumnHeight + 16, PanelWidth, 40},
     .Style = {RowMode(ROW_MODE::BottomRight), Spacing(16)}},
    {.Id = Id::Undo, .Parent = Id::ButtonRow, .Layout = Button, .Look = Styles::Button, .Text = Str::FanUndo,
     .Type = &ItemLockable, .Handler = OnFanUndo},
    {.Id = Id::Apply, .Parent = Id::ButtonRow, .Layout = Button, .Look = Styles::Button, .Text = Str::FanApply,
     .Type = &ItemLockable, .Handler = OnFanApply},
    {.Id = Id::Exit, .Parent = Id::ButtonRow, .Layout = Button, .Look = Styles::Button, .Text = Str::ExitWithEscape,
     .Handler = OnFanPageExit},
};

constexpr NODE_PROPERTY FanButtonLook[] = {
    Width(ListWidth), Height(FanButtonHeight), FontSize(Theme::PromptFontSize), AlignY(Alignment::Centre),
    Icon(Img::FanStill), IconSize(24), IconPlace(IconPlacement::BeforeText), InsetX(12), TextX(8), WrapText(),
    TextColour(Theme::SoftText), CurrentTextColour(Theme::Accent), HoverTextColour(Theme::Text),
    FocusTextColour(Theme::TextOnAccent), HoverFocusTextColour(Theme::TextOnAccent), PaintFill(), PaintOutline(),
    FocusFill(Theme::AccentFill), HoverFocusFill(Theme::Accent),
};
constexpr NODE_PROPERTY ChartLook[] = {
    X.Unscaled(AxisWidth), Y.Unscaled(ChartY), Width.Unscaled(ChartWidth), Height.Unscaled(ChartHeight),
    Background(Theme::Transparent), ChartMarginX(ChartMargin), ChartMarginY(ChartMargin),
};
constexpr NODE_PROPERTY PointLook[] = {
    Width.Unscaled(HandleSize), Height.Unscaled(HandleSize),   Image(Img::CurvePoint),
    HoverImage(Img::CurvePointHover), FocusImage(Img::CurvePointFocus), HoverFocusImage(Img::CurvePointFocus),
};
// clang-format on

// The nodes that the code adds for each fan.
constexpr STYLE_ENTRY FanStyles[] = {
    {.Id = Id::FanButton, .Look = FanButtonLook},  {.Id = Id::Chart, .Look = ChartLook},
    {.Id = Id::FirstPoint, .Look = PointLook},     {.Id = Id::FirstPoint + 1, .Look = PointLook},
    {.Id = Id::FirstPoint + 2, .Look = PointLook}, {.Id = Id::FirstPoint + 3, .Look = PointLook},
    {.Id = Id::FirstPoint + 4, .Look = PointLook},
};

PAGE_NODE* Find(NodeId Node) { return FindNodeById(gFanPageTree, Node); }

CFanCurveChart* ChartOf(PAGE_NODE* Node) { return Node ? Node->As<CFanCurveChart>() : nullptr; }

PAGE_NODE* FindFanChart(EFI_STRING_ID Name) {
  return FindNode(Find(Id::ChartArea),
                  [Name](PAGE_NODE& Node) { return Node.Id == Id::Chart && Node.Item.StringId == Name; });
}

CFanCurveChart* CurrentChart() { return ChartOf(gCurrentFanChart); }

void Repaint() { UpdateNodeWidgets(gFanPageTree); }

void SetState(NodeId Node, ITEM_STATE State) {
  if (PAGE_NODE* Found = Find(Node); Found && Found->Item.State != State) {
    Found->Item.State = State;
    Found->Raise(DIRTY_FORMAT);
  }
}

void SetLooksLocked(NodeId Node, bool Locked) {
  PAGE_NODE* Found = Find(Node);
  if (!Found) return;
  Found->Raise(DIRTY_FORMAT);
  if (Found->Control) {
    Found->Control->ForceDisabledLook = Locked;
    Found->Control->RefreshVisualState();
  }
}

uint32_t Clamped(uint32_t Value, int32_t Limit) { return std::min<uint32_t>(Value, static_cast<uint32_t>(Limit)); }

// The chart data: every curve in pixels.
FAN_PROFILE ProfileCurvesToPixels(FAN_PROFILE Copy) {
  for (FAN_CURVE* Curve : {&Copy.Standard, &Copy.Turbo, &Copy.Silent, &Copy.FullSpeed, &Copy.Manual}) {
    *Curve = ProfileToChartPixels(*Curve);
  }
  return Copy;
}

// A manual curve can start no lower than the fan allows, and always ends at full duty.
FAN_PROFILE RaisedManualCurve(FAN_PROFILE Copy) {
  auto& [T, D] = Copy.Manual;
  for (uint32_t& Degrees : T) Degrees = std::max(Degrees, Copy.MinTemperature);
  for (uint32_t& Duty : D) Duty = std::max(Duty, Copy.MinDuty);
  D.back() = FullDuty;
  return Copy;
}

void FocusModeButton(FanMode Mode) {
  const size_t Index = static_cast<size_t>(Mode);
  if (Index < std::size(ModeButtons)) FocusNode(Find(ModeButtons[Index]));
}

void ShowPwmDcSwitch(bool Show) {
  for (const NodeId Node : {Id::SwitchBox, Id::Switch}) SetState(Node, Show ? ITEM_STATE_NORMAL : ITEM_STATE_HIDDEN);
  Repaint();
}

// The switch is on for a PWM fan; the processor's fan has no choice.
void ShowSwitchFor(const CFanCurveChart& Chart) {
  ShowPwmDcSwitch(Chart.Variant != FanVariant::NoChoice);
  if (PAGE_NODE* Switch = Find(Id::Switch)) {
    Switch->Item.Current = Chart.Variant == FanVariant::Pwm ? 1 : 0;
    Switch->Raise(DIRTY_TEXT);
  }
}

void ShowFanOffControl(bool Supported, FanMode Mode) {
  const ITEM_STATE State = !Supported                ? ITEM_STATE_HIDDEN
                           : Mode == FanMode::Manual ? ITEM_STATE_NORMAL
                                                     : ITEM_STATE_GRAYED;
  for (const NodeId Node : {Id::FanOffBox, Id::FanOffLabel}) SetState(Node, State);
}

void ShowFanOffValue(bool FanOff) {
  PAGE_NODE* Box = Find(Id::FanOffBox);
  if (!Box) return;
  Box->Item.Current = FanOff;
  AppendNodeProperty(*Box, {Icon(FanOff ? Img::CheckBoxOn : Img::CheckBoxOff),
                            HoverIcon(FanOff ? Img::CheckBoxOnHover : Img::CheckBoxOffHover),
                            FocusIcon(FanOff ? Img::CheckBoxOnHover : Img::CheckBoxOffFocus),
                            DisabledIcon(FanOff ? Img::CheckBoxOnDisabled : Img::CheckBoxOffDisabled)});
}

void SetApplyUndoGrayed(bool Grayed) {
  for (const NodeId Node : {Id::Apply, Id::Undo}) SetState(Node, Grayed ? ITEM_STATE_GRAYED : ITEM_STATE_NORMAL);
}

void ShowFanFocusImages(bool ControlsSide) {
  SetState(Id::ControlsFocus, ControlsSide ? ITEM_STATE_NORMAL : ITEM_STATE_HIDDEN);
  SetState(Id::FanListFocus, ControlsSide ? ITEM_STATE_HIDDEN : ITEM_STATE_NORMAL);
}

bool FanOffSupported() { return CurrentChart() && CurrentChart()->Profile.FanOffSupported; }

void SetFanControlsLocked(bool Locked) {
  gLocked = Locked;
  ShowFanFocusImages(!Locked);
  if (PAGE_NODE* Chart = gCurrentFanChart; Chart && CurrentChart() && CurrentChart()->GetMode() == FanMode::Manual) {
    for (NodeId Point = Id::FirstPoint + 1; Point < Id::FirstPoint + 4; ++Point) {
      if (PAGE_NODE* Handle = FindNodeById(Chart, Point)) {
        Handle->Item.State = Locked ? ITEM_STATE_GRAYED : ITEM_STATE_NORMAL;
        Handle->Raise(DIRTY_FORMAT);
      }
    }
  }
  for (const NodeId Node : {Id::Switch, Id::Undo, Id::Apply}) SetLooksLocked(Node, Locked);
  for (const NodeId Node : ModeButtons) SetLooksLocked(Node, Locked);
  if (FanOffSupported()) {
    for (const NodeId Node : {Id::FanOffBox, Id::FanOffLabel}) SetLooksLocked(Node, Locked);
  }
  Repaint();
}

void HideAllFanCharts() {
  VisitNodes(Find(Id::ChartArea), [](PAGE_NODE& Node) {
    if (Node.Id != Id::Chart) return;
    Node.Item.State = ITEM_STATE_HIDDEN;
    Node.Raise(DIRTY_STATE);
  });
  gCurrentFanChart = nullptr;
}

void ShowFanChart(PAGE_NODE* Chart) {
  if (!Chart) return;
  Chart->Item.State = ITEM_STATE_NORMAL;
  Chart->Raise(DIRTY_STATE);
  Repaint();
  gCurrentFanChart = Chart;
}

bool IsManualCurveModified() {
  if (!CurrentChart()) return false;
  return ChartPixelsToProfile(CurrentChart()->GetPoints()) != ChartPixelsToProfile(CurrentChart()->Profile.Manual);
}

// A dragged curve or a fan-off choice that Apply has not taken yet.
bool HasUnappliedEdit() {
  const auto Chart = CurrentChart();
  return Chart && Chart->Modified && (IsManualCurveModified() || Chart->FanOff != Chart->Profile.FanOff);
}

// Keeps what a chart would copy again in step with what it shows.
void KeepChartData(const CFanCurveChart& Chart) {
  if (const auto Fan = FindFanIndex(Chart.FanId)) {
    gChartData[*Fan] = Chart.Profile;
    gChartData[*Fan].Variant = Chart.Variant;
    gChartData[*Fan].FanOff = Chart.FanOff;
  }
}

void ApplyCurrentFan() {
  if (!CurrentChart()) return;
  CFanCurveChart& Chart = *CurrentChart();
  ApplyFanSetting(Chart.FanId, Chart.GetMode(), ChartPixelsToProfile(Chart.GetPoints()), Chart.Variant, Chart.FanOff);
  KeepChartData(Chart);
  if (FindFanIndex(Chart.FanId)) RefreshEasyFanGraph();
}

// Takes a fresh copy of the fan's profile as the chart's data, as when the fan's presets change.
void ReloadChart(CFanCurveChart& Chart, const FAN_PROFILE& Profile) {
  Chart.Profile = ProfileCurvesToPixels(RaisedManualCurve(Profile));
  Chart.RestorePoints();
  KeepChartData(Chart);
  Chart.GetView()->RequestRender();
}

void AddFanButton(PAGE_NODE& List, const FAN_INFO& Fan, size_t Index) {
  PAGE_NODE& Added = AppendLayoutRow(List, {.Id = Id::FanButton,
                                            .Layout = Button,
                                            .Text = Fan.Name,
                                            .Type = &ItemFanButton,
                                            .Tag = Index,
                                            .Handler = [](PAGE_NODE& Node) { OnFanButtonEvent(Node, std::nullopt); }});
  ApplyStyleTable(Added, FanStyles);
  AppendNodeProperty(Added, {Y(static_cast<int32_t>(Index) * (FanButtonHeight + FanButtonGap))});
}

void AddFanChart(PAGE_NODE& Area, const FAN_INFO& Fan, size_t Index) {
  PAGE_NODE& Chart = AppendLayoutRow(Area, {.Id = Id::Chart,
                                            .Layout = FanCurveChart,
                                            .Text = Fan.Name,
                                            .Type = &ItemFanChart,
                                            .Tag = Index,
                                            .Handler = OnFanChartChanged});
  const FAN_PROFILE& Profile = gFanProfiles[Index];
  const FAN_CURVE Start = InitialPointPositions(Profile.Manual);
  for (size_t Point = 0; Point < FAN_CURVE::PointCount; ++Point) {
    AppendLayoutRow(Chart, {.Id = NodeId(Id::FirstPoint + Point), .Layout = ImageButton, .Type = &ItemPoint});
  }
  ApplyStyleTable(Chart, FanStyles);
  for (size_t Point = 0; Point < FAN_CURVE::PointCount; ++Point) {
    AppendNodeProperty(*Chart.Children[Point],
                       {X.Unscaled(int32_t(Start.X[Point])), Y.Unscaled(int32_t(Start.Y[Point]))});
  }
  gChartData[Index] = ProfileCurvesToPixels(Profile);
  AppendNodeProperty(Chart, {FanProfile(&gChartData[Index])});
}

void AddAxisTicks(PAGE_NODE& Area) {
  for (int32_t Value = 0; Value <= FanChart::FullScale; Value += TickStep) {
    const int32_t Left = AxisWidth + ChartMargin + FanChart::XOfTemperature(Value) - TickWidth / 2;
    const int32_t Top = ChartY + ChartMargin + FanChart::Height - Value * FanChart::Height / FanChart::FullScale;
    PAGE_NODE& Degrees = AppendLayoutRow(
        Area, {.Layout = Label,
               .Look = Tick,
               .Style = {X.Unscaled(Left), Y.Unscaled(TicksY), Width.Unscaled(TickWidth), AlignX(Alignment::Centre)}});
    PAGE_NODE& Percent = AppendLayoutRow(
        Area, {.Layout = Label,
               .Look = Tick,
               .Style = {Y.Unscaled(Top - TickHeight / 2), Width.Unscaled(AxisWidth - 8), AlignX(Alignment::End)}});
    Degrees.SetText(Format(u"%d", Value));
    Percent.SetText(Format(u"%d", Value));
  }
}

// The stack keeps real pixels, so on a taller screen there is room above and below it.
void CentreControlStack(PAGE_NODE& Panel) {
  const int32_t Spare = std::max(0, ScaleY(ColumnHeight) - StackHeight) / 2;
  for (PAGE_NODE* Child : Panel.Children) {
    if (Child->Id == Id::ControlsFocus) continue;
    const int32_t Top = Child->Properties.Get(Y).value_or(0);
    AppendNodeProperty(*Child, {Y.Unscaled(Top + Spare)});
  }
}

PAGE_NODE& BuildFanPage() {
  PAGE_NODE& Root = BuildPageTree(gFanPageTree, PageRows);
  CentreControlStack(*FindNodeById(&Root, Id::ControlPanel));
  AddAxisTicks(*FindNodeById(&Root, Id::ChartArea));
  return Root;
}

// A button and a chart for each fan.
void BuildFanCharts() {
  PAGE_NODE& Root = BuildFanPage();
  PAGE_NODE* List = FindNodeById(&Root, Id::FanList);
  PAGE_NODE* Area = FindNodeById(&Root, Id::ChartArea);
  for (size_t Index = 0; Index < gFanCount && Index < gFanInfo.size(); ++Index) {
    AddFanButton(*List, gFanInfo[Index], Index);
    AddFanChart(*Area, gFanInfo[Index], Index);
  }
}

void ShowFanPage() {
  gLocked = false;
  gCurrentFanChart = nullptr;
  PrepareFanProfiles();
  BuildFanCharts();
  ShowPage(gFanPageTree, FindNodeById(gFanPageTree, Id::FanButton));

  HideAllFanCharts();
  ShowFanChart(FindFanChart(Str::CpuFan));
  VisitNodes(Find(Id::ChartArea), [](PAGE_NODE& Node) {
    if (Node.Id != Id::Chart || !Node.Control) return;
    const FAN_PROFILE& Profile = gFanProfiles[Node.Item.Tag];
    ChartOf(&Node)->SetMode(Profile.Mode);
    ChartOf(&Node)->FanOff = Profile.FanOff;
  });
  if (!CurrentChart()) return;
  ShowFanOffValue(CurrentChart()->FanOff);
  ShowFanOffControl(FanOffSupported(), CurrentChart()->GetMode());
  SetApplyUndoGrayed(true);
  ShowSwitchFor(*CurrentChart());
  // The first fan is chosen, and its controls are ready.
  SetFanControlsLocked(false);
  FocusModeButton(CurrentChart()->GetMode());
  ShowFanFocusImages(true);
  Repaint();
}

void OnFanButtonEvent(PAGE_NODE& Node, std::optional<uint32_t> Value) {
  if (Value) {
    if (*Value == 1) return SetFanControlsLocked(true);
    SetFanControlsLocked(false);
    // Apply and Undo have work only once the curve or the fan-off choice was changed.
    if (CurrentChart()) SetApplyUndoGrayed(!HasUnappliedEdit());
    return;
  }
  // Chosen: the fan's controls take over.
  HideAllFanCharts();
  ShowFanChart(FindFanChart(Node.Item.StringId));
  if (!CurrentChart()) return;
  SetFanControlsLocked(false);
  ShowFanOffValue(CurrentChart()->FanOff);
  ShowFanOffControl(FanOffSupported(), CurrentChart()->GetMode());
  SetApplyUndoGrayed(!HasUnappliedEdit());
  ShowSwitchFor(*CurrentChart());
  Repaint();
  FocusModeButton(CurrentChart()->GetMode());
}

void OnFanChartChanged() {
  SetApplyUndoGrayed(!IsManualCurveModified());
  Repaint();
}

void OnFanModeButton(PAGE_NODE& Node) {
  if (!CurrentChart()) return;
  const Ref<CFanCurveChart> Chart = CurrentChart();
  const auto Mode = static_cast<FanMode>(Node.Item.Tag);
  if (Mode == FanMode::Manual) {
    LoadFanPreset(Chart->FanId, Chart->Variant);
    if (const auto Fan = FindFanIndex(Chart->FanId)) {
      Chart->SetPoints(ProfileToChartPixels(gFanProfiles[*Fan].Manual));
    }
  }
  Chart->SetMode(Mode);
  ShowFanOffValue(Chart->FanOff);
  ShowFanOffControl(Chart->Profile.FanOffSupported, Mode);
  SetApplyUndoGrayed(!(Mode == FanMode::Manual && Chart->Modified && IsManualCurveModified()));
  Repaint();
  ApplyCurrentFan();
}

void OnPwmDcSwitch(PAGE_NODE& Node) {
  if (!CurrentChart()) return;
  const Ref<CFanCurveChart> Chart = CurrentChart();
  const FanVariant Variant = Node.Item.Current ? FanVariant::Pwm : FanVariant::Dc;
  if (Variant == FanVariant::Pwm) Chart->FanOff = false;
  LoadFanPreset(Chart->FanId, Variant);
  Chart->Variant = Variant;
  const auto Fan = FindFanIndex(Chart->FanId);
  if (!Fan) return;
  const FAN_PROFILE Copy = RaisedManualCurve(gFanProfiles[*Fan]);
  Chart->Profile = ProfileCurvesToPixels(Copy);
  if (Chart->GetMode() == FanMode::Manual) Chart->RestorePoints();
  ShowFanOffValue(Chart->FanOff);
  ShowFanOffControl(Copy.FanOffSupported, Chart->GetMode());
  Repaint();
  OnFanApply();
}

void OnFanOffCheckBox() {
  PAGE_NODE* Box = Find(Id::FanOffBox);
  if (!gCurrentFanChart || !Box || Box->Item.State != ITEM_STATE_NORMAL || gLocked) return;
  ShowFanOffValue(!Box->Item.Current);
  CurrentChart()->FanOff = Box->Item.Current != 0;
  CurrentChart()->Modified = true;
  SetApplyUndoGrayed(false);
  CurrentChart()->GetView()->RequestRender();
  Repaint();
}

// Apply keeps a dragged curve and sends it to the chip; Undo takes it back.
void EndCurveEdit(bool Keep) {
  const Ref<CFanCurveChart> Chart = CurrentChart();
  if (!Chart) return;
  if (Chart->GetMode() == FanMode::Manual) Keep ? Chart->SavePoints() : Chart->RestorePoints();
  if (Keep) ApplyCurrentFan();
  Repaint();
  FocusModeButton(Chart->GetMode());
  SetApplyUndoGrayed(true);
  Repaint();
}

void OnFanApply() { EndCurveEdit(true); }
void OnFanUndo() { EndCurveEdit(false); }

void OnOptimizeAll() {
  EFI_HANDLE Request = nullptr;
  gBS->InstallProtocolInterface(&Request, &FanOptimizeRequestGuid, EFI_NATIVE_INTERFACE, nullptr);
  PrepareFanProfiles();
  PrepareEasyFanGraph();
  ShowPage(gFanPageTree);
  VisitNodes(Find(Id::ChartArea), [](PAGE_NODE& Node) {
    CFanCurveChart* Chart = Node.Id == Id::Chart ? ChartOf(&Node) : nullptr;
    if (!Chart) return;
    const FAN_PROFILE& Profile = gFanProfiles[Node.Item.Tag];
    Chart->SetMode(Profile.Mode);
    Chart->FanOff = Profile.FanOff;
    Chart->Variant = Profile.Variant;
    ReloadChart(*Chart, Profile);
  });
  if (!CurrentChart()) return;
  ShowFanOffValue(CurrentChart()->FanOff);
  ShowFanOffControl(FanOffSupported(), CurrentChart()->GetMode());
  ShowSwitchFor(*CurrentChart());
  Repaint();
  FocusModeButton(CurrentChart()->GetMode());
}

void OnFanPageExit() {
  RefreshPageNodes(gCurrentPageTree);
  ShowPage(gCurrentPageTree, gCurrentFocusItem);
}

}  // namespace

FAN_CURVE ProfileToChartPixels(const FAN_CURVE& Curve) {
  FAN_CURVE Pixels{};
  for (size_t Point = 0; Point < FAN_CURVE::PointCount; ++Point) {
    const int32_t Percent = static_cast<int32_t>(DutyToPercent(Clamped(Curve.Y[Point], FullDuty)));
    Pixels.X[Point] = FanChart::XOfTemperature(static_cast<int32_t>(Clamped(Curve.X[Point], FanChart::FullScale)));
    Pixels.Y[Point] = FanChart::Rescale(FanChart::FullScale - Percent, FanChart::FullScale, FanChart::Height);
  }
  return Pixels;
}

FAN_CURVE ChartPixelsToProfile(const FAN_CURVE& Pixels) {
  FAN_CURVE Curve{};
  for (size_t Point = 0; Point < FAN_CURVE::PointCount; ++Point) {
    Curve.X[Point] = FanChart::TemperatureAt(static_cast<int32_t>(Clamped(Pixels.X[Point], FanChart::Width)));
    Curve.Y[Point] = PercentToDuty(FanChart::DutyAt(static_cast<int32_t>(Clamped(Pixels.Y[Point], FanChart::Height))));
  }
  return Curve;
}

FAN_CURVE InitialPointPositions(const FAN_CURVE& Curve) {
  FAN_CURVE Pixels{};
  for (size_t Point = 0; Point < FAN_CURVE::PointCount; ++Point) {
    const uint32_t Percent = DutyToPercent(Clamped(Curve.Y[Point], FullDuty));
    Pixels.X[Point] = Clamped(Curve.X[Point], FanChart::FullScale) * FanChart::Width / FanChart::FullScale;
    Pixels.Y[Point] = FanChart::Height - Percent * FanChart::Height / FanChart::FullScale;
  }
  return Pixels;
}

void OpenFanControlPage() {
  if (gFanPageTree) {
    DetachNodeWidgets(gFanPageTree);
    FreeNodeTree(gFanPageTree);
  }
  ShowFanPage();
}

void OnFanPageHotKey() {
  if (IsMainFrameShown() || IsEasyPageShown()) OpenFanControlPage();
}
