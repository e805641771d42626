#include "gui/pages/screens/easy_page.h"

#include <array>

#include "engine/strings/strings.h"
#include "gui/pages/actions/setup_actions.h"
#include "gui/pages/board/board_info.h"
#include "gui/pages/fans/fan_page.h"
#include "gui/pages/fans/fan_profiles.h"
#include "gui/pages/model/cached_store.h"
#include "gui/pages/model/items.h"
#include "gui/pages/model/layout.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/panels/faq_cards.h"
#include "gui/pages/panels/tool_buttons.h"
#include "gui/pages/screens/date_time_page.h"
#include "gui/pages/screens/easy_choices.h"
#include "gui/pages/screens/main_frame.h"
#include "gui/pages/screens/mode_switch.h"
#include "gui/pages/start/boot_menus.h"
#include "gui/pages/styles.h"
#include "gui/toolkit/charts/graph.h"
#include "gui/toolkit/controls/gauges/busy_indicator.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/text/print.h"
#include "resources/image_ids.h"
#include "resources/string_ids.h"

NodeRef gEasyPageTree;

namespace {

using enum LAYOUT_TYPE;
using namespace Prop;
namespace Id = EasyId;

// The design screen, in the frame's proportions: header, cards in two columns, footer.
constexpr int32_t ScreenWidth = Theme::DesignWidth;
constexpr int32_t HeaderHeight = Theme::FrameHeaderHeight;
constexpr int32_t FooterTop = Theme::FrameFooterTop;
constexpr int32_t FooterHeight = Theme::DesignHeight - FooterTop;
constexpr int32_t Margin = 16;
constexpr int32_t CardWidth = 308;
constexpr int32_t SecondCardLeft = Margin + CardWidth + Margin;
constexpr int32_t ChoicesLeft = SecondCardLeft + CardWidth + Margin;
constexpr int32_t ChoicesWidth = ScreenWidth - ChoicesLeft - Margin;
constexpr int32_t CardInnerWidth = CardWidth - 2 * Margin;
constexpr int32_t FirstRowTop = HeaderHeight + Margin;
constexpr int32_t FirstRowHeight = 160;
constexpr int32_t SecondRowTop = FirstRowTop + FirstRowHeight + Margin;
constexpr int32_t SecondRowHeight = 184;
constexpr int32_t ThirdRowTop = SecondRowTop + SecondRowHeight + Margin;
constexpr int32_t ThirdRowHeight = FooterTop - Margin / 2 - ThirdRowTop;
constexpr int32_t ChoicesHeight = 541;
constexpr int32_t TitleHeight = 40;
constexpr int32_t LineHeight = 19;
constexpr int32_t ValueWidth = 104;
constexpr int32_t ValueLeft = CardWidth - Margin - ValueWidth;
// The most lines that the cards have room for.
constexpr uint8_t DimmLineCount = 4;
constexpr uint8_t SataLineCount = 7;

// The tuning panel: the gauge between its captions, and below it the mode with its arrows.
constexpr int32_t GaugeWidth = 160;
constexpr int32_t GaugeHeight = 96;
constexpr int32_t GaugeLeft = (ChoicesWidth - GaugeWidth) / 2;
constexpr int32_t GaugeTop = 84;
constexpr int32_t ModeRowTop = GaugeTop + GaugeHeight + 8;

// The graph keeps one sample a pixel; its top edge stands for this many degrees.
constexpr int32_t TemperatureGraphWidth = CardInnerWidth;
constexpr GRAPH_DESCRIPTION TemperatureScale{.LargestSample = 100};
constexpr GRAPH_DESCRIPTION FanCurveScale{.IsCurve = true};
constexpr int32_t FanChartWidth = 236;
constexpr int32_t FanChartHeight = 143;

// Fans, and the two other readings that the page refreshes one at a time with them.
struct SENSOR_ROW {
  SensorText Sensor;
  EFI_STRING_ID Name;
  NodeId Value;
};
constexpr size_t MostFans = 3;
constexpr std::array<SENSOR_ROW, MostFans + 2> SensorRows{{
    {SensorText::CpuFan, Str::EasyCpuFan, 0},
    {SensorText::Chassis1Fan, Str::EasyChassisFan1, 0},
    {SensorText::Chassis2Fan, Str::EasyChassisFan2, 0},
    {SensorText::CpuCoreVoltage, Str::EasyCpuVoltage, Id::CpuVoltage},
    {SensorText::BoardTemperature, Str::EasyBoardTemperature, Id::BoardTemperature},
}};
// Below this many rpm a fan turns in the slow cycle.
constexpr uint32_t SlowFanSpeed = 1000;

size_t gEasyRefreshIndex = 0;
std::array<uint32_t, MostFans> gFanSpeed{};

size_t EasyFanCount() { return std::min(gBoardInfo.EasyFanCount, MostFans); }

void OpenBootMenu() { ShowGuiBootMenu(); }

void SaveAndExitButton() { HotKeyF10(); }

void DefaultsButton() {
  if (IsMainFrameShown() || IsEasyPageShown()) ConfirmLoadOptimizedDefaults();
}

PAGE_NODE* FanRows() { return FindEasyNode(Id::FanRows); }

PAGE_NODE* FindFanValue(size_t Fan) {
  PAGE_NODE* Rows = FanRows();
  if (!Rows || Fan >= Rows->Children.size()) return nullptr;
  return FindNodeById(Rows->Children[Fan], Id::FanSpeed);
}

PAGE_NODE* FindSensorValue(size_t Row) {
  return Row < MostFans ? FindFanValue(Row) : FindEasyNode(SensorRows[Row].Value);
}

void ReadSensorRow(size_t Row) {
  const std::optional<SENSOR_READING> Reading = gBoardInfo.GetSensorText(SensorRows[Row].Sensor);
  if (Row < MostFans) gFanSpeed[Row] = Reading ? Reading->Raw : 0;
  PAGE_NODE* Value = FindSensorValue(Row);
  if (Reading && Value) Value->SetText(Reading->Text);
  UpdateNodeWidgets(Value);
}

void ReadCpuTemperature() {
  if (PAGE_NODE* Graph = FindEasyNode(Id::TemperatureGraph); Graph && Graph->Control) {
    Graph->As<CGraph>()->AppendSample(static_cast<uint16_t>(gBoardInfo.GetBoardValue(BoardValue::CpuDegrees)));
  }
  PAGE_NODE* Value = FindEasyNode(Id::CpuTemperature);
  const auto Reading = gBoardInfo.GetSensorText(SensorText::CpuTemperature);
  if (Reading && Value) Value->SetText(Reading->Text);
  UpdateNodeWidgets(Value);
}

// A board with fewer fans has no rows for the others.
bool HasSensorRow(size_t Row) { return Row >= MostFans || Row < EasyFanCount(); }

// The page arrives with readings; the timer then renews them.
void ReadEverySensorRow() {
  for (size_t Row = 0; Row < SensorRows.size(); ++Row) {
    if (HasSensorRow(Row)) ReadSensorRow(Row);
  }
  ReadCpuTemperature();
}

// One reading a second, so that no tick takes long; the graph gains a point once all were read.
void RefreshEasySensors() {
  if (!gUiSettled) return;
  if (gEasyRefreshIndex >= SensorRows.size()) gEasyRefreshIndex = 0;
  if (HasSensorRow(gEasyRefreshIndex)) ReadSensorRow(gEasyRefreshIndex);
  if (++gEasyRefreshIndex < SensorRows.size()) return;
  UpdateFanIcons(true);
  ReadCpuTemperature();
}

// These put their words together when they are shown, so that they follow a change of the language.
std::u16string ReadingOrNotAvailable(const PAGE_NODE& Node) {
  return Node.Item.Text && !Node.Item.Text->empty() ? *Node.Item.Text : GetHiiString(Str::EasyNotAvailable);
}

// The label's string id is the Tag.
constexpr ITEM_TYPE ItemLabelledReading{.GetValue = [](PAGE_NODE& Node) -> ControlValue {
  return GetHiiString(static_cast<EFI_STRING_ID>(Node.Item.Tag)) + ReadingOrNotAvailable(Node);
}};

// A port that the board information has not read; its number is the Tag.
constexpr ITEM_TYPE ItemPortLine{.GetValue = [](PAGE_NODE& Node) -> ControlValue {
  if (Node.Item.Text && !Node.Item.Text->empty()) return *Node.Item.Text;
  return Format(GetHiiString(Str::EasyUnknownPort), Node.Item.Tag + 1);
}};

void FocusFirstChoice(PAGE_NODE& Root) { FocusFirstInside(FindNodeById(&Root, Id::Choices)); }

// Escape does nothing here: the page has no parent, and leaving is F10 or the advanced mode's.
constexpr ITEM_TYPE ItemEasyRoot{.OnTimer = RefreshEasySensors, .OnFocusNeeded = FocusFirstChoice};

constexpr NODE_PROPERTY Card[] = {Background(Theme::Panel)};
constexpr NODE_PROPERTY CardTitle[] = {Font(HeadingFontGuid),  FontSize(Theme::BodyFontSize), TextColour(Theme::Text),
                                       MinHeight(TitleHeight), AlignY(Alignment::Centre),     FitHeight()};
constexpr NODE_PROPERTY EasyPageLine[] = {FontSize(Theme::NoteFontSize), TextColour(Theme::SoftText),
                                          MinHeight(LineHeight), AlignY(Alignment::Centre), FitHeight()};
constexpr NODE_PROPERTY Value[] = {FontSize(Theme::BodyFontSize), TextColour(Theme::Text), MinHeight(24),
                                   AlignY(Alignment::Centre),     AlignX(Alignment::End),  FitHeight()};
constexpr NODE_PROPERTY FooterButton[] = {
    Height(Theme::FieldHeight),
    FontSize(Theme::ToolFontSize),
    IconPlace(IconPlacement::BeforeText),
    IconSize(Theme::ToolIconSize),
    FitToText(),
    TextWidth(Theme::DesignWidth),
    ReportPointer(),
    TextColour(Theme::SoftText),
    HoverTextColour(Theme::Text),
    FocusTextColour(Theme::Accent),
    HoverFocusTextColour(Theme::Accent),
    CurrentTextColour(Theme::SoftText),
};
// The arrows and pictures of the tuning panel: a frame that lights up under the pointer and with the focus.
constexpr NODE_PROPERTY PictureButton[] = {PaintOutline(), Outline(Theme::Transparent), HoverOutline(Theme::Outline),
                                           FocusOutline(Theme::Accent), HoverFocusOutline(Theme::Accent)};

// A card: its panel, an icon and a title. Its contents follow as children of Id. Its arguments are the plain values
// of a table row, each of which stands alone in a field.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define EASY_CARD(CardId, Left, Top, Width, Height, Picture, Title)                                      \
  {.Id = CardId,                                                                                         \
   .Parent = Body,                                                                                       \
   .Layout = PageContainer,                                                                              \
   .Box = {Left, Top, Width, Height},                                                                    \
   .Look = Card,                                                                                         \
   .Style = {NavigationMode(NAV_MODE::List)}},                                                           \
      {.Parent = CardId, .Layout = ImageItem, .Box = {Margin, 11, 18, 18}, .Style = {Image(Picture)}}, { \
    .Parent = CardId, .Layout = Label, .Box = {42, 0, Width - 58}, .Look = CardTitle, .Text = Title      \
  }
// NOLINTEND(bugprone-macro-parentheses)

enum : NodeId {
  Body = 100,
  InformationCard,
  InformationLines,
  TemperatureCard,
  DramCard,
  SataCard,
  FanCard,
  FanCurveTitle,
};

// clang-format off
constexpr LAYOUT_ROW EasyRows[] = {
    {.Layout = PageContainer, .Look = Styles::Page, .Style = {NavigationMode(NAV_MODE::Wrap)}, .Type = &ItemEasyRoot},

    // The header, as the main frame has it.
    {.Layout = ImageItem, .Box = {0, 0, ScreenWidth, HeaderHeight}, .Look = Styles::Panel},
    {.Layout = ImageItem, .Box = {0, HeaderHeight, ScreenWidth}, .Look = Styles::Hairline},
    {.Id = Id::Logo, .Layout = ImageItem, .Box = {22, 7, 89, 35}, .Style = {Image(Img::FrameLogo)}},
    {.Layout = ImageItem, .Box = {128, 16, 0, 18}, .Look = Styles::UprightRule},
    {.Layout = Label, .Box = {144, 9, 480}, .Look = Styles::Body,
     .Style = {MinHeight(32), AlignY(Alignment::Centre), TextColour(Theme::SecondaryText)}, .Text = Str::EasyModeTitle},
    {.Id = Id::ToolBar, .Layout = HorizontalList, .Box = {20, 48, 600, 32}, .Style = {Spacing(24), NoWrap()}},
    {.Id = Id::LanguageButton, .Parent = Id::ToolBar, .Layout = Button, .Look = Styles::ToolButton,
     .Style = {Icon(Img::ToolLanguage)}, .Text = Str::LanguageButton,
     .Type = &ItemToolButton<OpenEasyLanguagePopupButton>},
    {.Id = Id::SearchButton, .Parent = Id::ToolBar, .Layout = Button, .Look = Styles::ToolButton,
     .Style = {Icon(Img::ToolSearch)}, .Text = Str::SearchButton, .Type = &ItemToolButton<OpenSearchButton>},
    {.Id = Id::LedButton, .Parent = Id::ToolBar, .Layout = Button, .Look = Styles::ToolButton,
     .Style = {Icon(Img::ToolLed)}, .Text = Str::LedButton, .Type = &ItemToolButton<OpenEasyLedPopupButton>},
    {.Id = Id::Clock, .Layout = Clock, .Box = {836, 20, 176, 48},
     .Style = {TextColour(Theme::Text), HoverTextColour(Theme::Accent), FocusTextColour(Theme::Accent)},
     .Handler = OpenDateTimePage},

    {.Id = Body, .Layout = PageContainer, .Box = {0, HeaderHeight + 1, ScreenWidth, FooterTop - HeaderHeight - 1},
     .Style = {NavigationMode(NAV_MODE::List)}},

    // What the machine is.
    EASY_CARD(InformationCard, Margin, FirstRowTop - HeaderHeight, CardWidth, FirstRowHeight, Img::EasyChip,
              Str::EasyInformation),
    {.Id = InformationLines, .Parent = InformationCard, .Layout = VerticalList,
     .Box = {Margin, TitleHeight, CardInnerWidth, FirstRowHeight - TitleHeight - 8}, .Style = {Spacing(2)}},
    {.Id = Id::BoardLine, .Parent = InformationLines, .Layout = Label, .Box = {.Width = CardInnerWidth}, .Look = EasyPageLine,
     .Style = {TextColour(Theme::SecondaryText)}},
    {.Id = Id::CpuName, .Parent = InformationLines, .Layout = Label, .Box = {.Width = CardInnerWidth},
     .Look = Styles::Body},
    {.Id = Id::CpuSpeed, .Parent = InformationLines, .Layout = Label, .Box = {.Width = CardInnerWidth},
     .Look = EasyPageLine, .Type = &ItemLabelledReading, .Tag = Str::EasySpeedLabel},
    {.Id = Id::MemorySize, .Parent = InformationLines, .Layout = Label, .Box = {.Width = CardInnerWidth},
     .Look = EasyPageLine, .Type = &ItemLabelledReading, .Tag = Str::EasyMemoryLabel},

    // How warm it runs.
    EASY_CARD(TemperatureCard, SecondCardLeft, FirstRowTop - HeaderHeight, CardWidth, FirstRowHeight,
              Img::EasyThermometer, Str::EasyCpuTemperature),
    {.Id = Id::CpuTemperature, .Parent = TemperatureCard, .Layout = Label, .Box = {ValueLeft, 8, ValueWidth},
     .Look = Value, .Style = {Font(HeadingFontGuid), FontSize(Theme::TitleFontSize), TextColour(Theme::Accent)},
     .Text = Str::EasyNotAvailable},
    {.Id = Id::TemperatureGraph, .Parent = TemperatureCard, .Layout = Graph,
     .Box = {Margin, TitleHeight + 4, TemperatureGraphWidth, 56},
     .Style = {Background(Theme::Background), GraphDescription(&TemperatureScale)}},
    {.Parent = TemperatureCard, .Layout = Label, .Box = {Margin, 108, ValueLeft - Margin}, .Look = EasyPageLine,
     .Style = {MinHeight(24)}, .Text = Str::EasyCpuVoltage},
    {.Id = Id::CpuVoltage, .Parent = TemperatureCard, .Layout = Label, .Box = {ValueLeft, 108, ValueWidth},
     .Look = Value, .Text = Str::EasyNotAvailable},
    {.Parent = TemperatureCard, .Layout = Label, .Box = {Margin, 132, ValueLeft - Margin}, .Look = EasyPageLine,
     .Style = {MinHeight(24)}, .Text = Str::EasyBoardTemperature},
    {.Id = Id::BoardTemperature, .Parent = TemperatureCard, .Layout = Label, .Box = {ValueLeft, 132, ValueWidth},
     .Look = Value, .Text = Str::EasyNotAvailable},

    // The memory, with its profile.
    EASY_CARD(DramCard, Margin, SecondRowTop - HeaderHeight, CardWidth, SecondRowHeight, Img::EasyMemory,
              Str::EasyDramStatus),
    {.Id = Id::DimmLines, .Parent = DramCard, .Layout = PageContainer,
     .Box = {Margin, TitleHeight - 4, CardInnerWidth, DimmLineCount * LineHeight}},
    {.Parent = DramCard, .Layout = ImageItem, .Box = {Margin, 118, CardInnerWidth}, .Look = Styles::Hairline},
    {.Parent = DramCard, .Layout = Label, .Box = {Margin, 122, 96}, .Look = EasyPageLine,
     .Style = {MinHeight(24), TextColour(Theme::Accent)}, .Text = Str::EasyMemoryProfile},
    {.Id = Id::MemoryProfileStatus, .Parent = DramCard, .Layout = Label, .Box = {112, 122, CardWidth - 112 - Margin},
     .Look = EasyPageLine, .Style = {MinHeight(24), AlignX(Alignment::End)}, .Text = Str::EasyNotAvailable},
    {.Id = Id::MemoryProfile, .Parent = DramCard, .Layout = DropDownList, .Box = {Margin, 146, CardInnerWidth},
     .Look = Styles::Field, .ValueType = VALUE_OPTION, .Type = &ItemMemoryProfile},

    // The drives.
    EASY_CARD(SataCard, SecondCardLeft, SecondRowTop - HeaderHeight, CardWidth, SecondRowHeight, Img::EasyDrive,
              Str::EasySataInformation),
    {.Id = Id::SataLines, .Parent = SataCard, .Layout = PageContainer,
     .Box = {Margin, TitleHeight - 4, CardInnerWidth, SataLineCount * (LineHeight + 1)}},

    // The fans, and the curve of the processor's.
    EASY_CARD(FanCard, Margin, ThirdRowTop - HeaderHeight, 2 * CardWidth + Margin, ThirdRowHeight, Img::ToolFan,
              Str::EasyFanProfile),
    {.Id = Id::FanRows, .Parent = FanCard, .Layout = VerticalList, .Box = {Margin, TitleHeight, 280, 3 * 44},
     .Style = {Spacing(4)}},
    {.Id = Id::FanControlButton, .Parent = FanCard, .Layout = Button, .Box = {Margin, 188, 160, Theme::FieldHeight},
     .Look = Styles::Button, .Style = {FontSize(Theme::ToolFontSize)}, .Text = Str::EasyFanControl,
     .Handler = OpenFanControlPage},
    {.Id = FanCurveTitle, .Parent = FanCard, .Layout = Label, .Box = {360, 8, FanChartWidth}, .Look = EasyPageLine,
     .Style = {MinHeight(32)}, .Text = Str::EasyCpuFan},
    {.Id = Id::FanCurve, .Parent = FanCard, .Layout = Graph, .Box = {360, 44, FanChartWidth, FanChartHeight},
     .Style = {Background(Theme::Background), GraphDescription(&FanCurveScale)}},

    // The choices: tuning mode over boot priority, and the boot menu below.
    {.Id = Id::Choices, .Parent = Body, .Layout = PageContainer,
     .Box = {ChoicesLeft, FirstRowTop - HeaderHeight, ChoicesWidth, ChoicesHeight},
     .Style = {NavigationMode(NAV_MODE::List)}},
    {.Id = Id::TuningPanel, .Parent = Id::Choices, .Layout = PageContainer, .Box = {0, 0, ChoicesWidth, 228},
     .Look = Card, .Style = {NavigationMode(NAV_MODE::List)}},
    {.Parent = Id::TuningPanel, .Layout = ImageItem, .Box = {Margin, 11, 18, 18}, .Style = {Image(Img::EasyTuning)}},
    {.Parent = Id::TuningPanel, .Layout = Label, .Box = {42, 0, ChoicesWidth - 58}, .Look = CardTitle,
     .Text = Str::EasyTuningTitle},
    {.Parent = Id::TuningPanel, .Layout = Label, .Box = {Margin, 36, ChoicesWidth - 2 * Margin}, .Look = Styles::Note,
     .Style = {TextColour(Theme::SecondaryText)}, .Text = Str::EasyTuningHint},
    {.Id = Id::TuningPicture, .Parent = Id::TuningPanel, .Layout = FadeImageButton,
     .Box = {GaugeLeft, GaugeTop, GaugeWidth, GaugeHeight}, .Look = PictureButton, .Handler = NextTuningMode},
    {.Parent = Id::TuningPanel, .Layout = Label, .Box = {4, GaugeTop + 66, GaugeLeft + 4}, .Look = EasyPageLine,
     .Style = {TextColour(Theme::SecondaryText), AlignX(Alignment::End)}, .Text = Str::EasyEnergySaving},
    {.Parent = Id::TuningPanel, .Layout = Label, .Box = {GaugeLeft, GaugeTop - 4, GaugeWidth}, .Look = EasyPageLine,
     .Style = {TextColour(Theme::SecondaryText), AlignX(Alignment::Centre)}, .Text = Str::EasyQuiet},
    {.Parent = Id::TuningPanel, .Layout = Label, .Box = {GaugeLeft + GaugeWidth + 2, GaugeTop + 66, GaugeLeft - 6},
     .Look = EasyPageLine, .Style = {TextColour(Theme::SecondaryText)}, .Text = Str::EasyPerformance},
    {.Id = Id::TuningPrevious, .Parent = Id::TuningPanel, .Layout = Button, .Box = {Margin, ModeRowTop, 32, 32},
     .Look = PictureButton,
     .Style = {Image(Img::EasyArrowLeft), HoverImage(Img::EasyArrowLeftActive), FocusImage(Img::EasyArrowLeftActive)},
     .Handler = PreviousTuningModeButton},
    {.Id = Id::TuningBadge, .Parent = Id::TuningPanel, .Layout = FadeImageButton, .Box = {64, ModeRowTop, 32, 32},
     .Handler = NextTuningMode},
    {.Id = Id::TuningLabel, .Parent = Id::TuningPanel, .Layout = Button, .Box = {100, ModeRowTop, 180, 32},
     .Style = {Font(HeadingFontGuid), FontSize(Theme::PromptFontSize), AlignX(Alignment::None),
               AlignY(Alignment::Centre), PaintOutline(), Outline(Theme::Transparent), HoverOutline(Theme::Outline),
               FocusOutline(Theme::Accent), HoverFocusOutline(Theme::Accent), TextX(8)},
     .Handler = NextTuningMode},
    {.Id = Id::TuningNext, .Parent = Id::TuningPanel, .Layout = Button,
     .Box = {ChoicesWidth - Margin - 32, ModeRowTop, 32, 32},
     .Look = PictureButton,
     .Style = {Image(Img::EasyArrowRight), HoverImage(Img::EasyArrowRightActive),
               FocusImage(Img::EasyArrowRightActive)},
     .Handler = NextTuningModeButton},

    {.Id = Id::BootPanel, .Parent = Id::Choices, .Layout = PageContainer, .Box = {0, 230, ChoicesWidth, 311},
     .Look = Card, .Style = {NavigationMode(NAV_MODE::List)}},
    {.Parent = Id::BootPanel, .Layout = ImageItem, .Box = {Margin, 11, 18, 18}, .Style = {Image(Img::EasyBootOrder)}},
    {.Parent = Id::BootPanel, .Layout = Label, .Box = {42, 0, 180}, .Look = CardTitle, .Text = Str::EasyBootPriority},
    {.Parent = Id::BootPanel, .Layout = Button, .Box = {ChoicesWidth - Margin - 112, 6, 112, 28},
     .Look = Styles::Button, .Style = {FontSize(Theme::NoteFontSize)}, .Text = Str::EasySwitchAll,
     .Handler = ToggleBootPriorityView},
    {.Parent = Id::BootPanel, .Layout = Label, .Box = {Margin, 36, ChoicesWidth - 2 * Margin}, .Look = Styles::Note,
     .Style = {TextColour(Theme::SecondaryText)}, .Text = Str::EasyDragHint},
    {.Id = Id::BootPriority, .Parent = Id::BootPanel, .Layout = ScrollGrid,
     .Box = {Margin, 60, ChoicesWidth - 2 * Margin, 245}, .Style = {StartMargin(0), Spacing(4), ClipChildren()},
     .ValueType = VALUE_NONE, .Type = &ItemBootPriority},

    {.Id = Id::BootMenuButton, .Parent = Body, .Layout = Button,
     .Box = {ChoicesLeft, FooterTop - HeaderHeight - 1 - Margin / 2 - 40, ChoicesWidth, 40}, .Look = Styles::Button,
     .Style = {Icon(Img::EasyBootMenu), IconPlace(IconPlacement::BeforeText), IconSize(Theme::ToolIconSize)},
     .Text = Str::EasyBootMenu, .Handler = OpenBootMenu},

    // The footer, as the main frame has it.
    {.Layout = ImageItem, .Box = {0, FooterTop, ScreenWidth, FooterHeight}, .Look = Styles::Panel},
    {.Layout = ImageItem, .Box = {0, FooterTop, ScreenWidth}, .Look = Styles::Hairline},
    {.Layout = Label, .Box = {24, FooterTop, 312}, .Look = Styles::Note,
     .Style = {MinHeight(FooterHeight), AlignY(Alignment::Centre)}, .Text = Str::VersionLine},
    {.Id = Id::Footer, .Layout = Row, .Box = {336, FooterTop + 4, ScreenWidth - 342, 32},
     .Style = {RowMode(ROW_MODE::BottomRight)}},
    {.Parent = Id::Footer, .Layout = Button, .Look = FooterButton, .Style = {Icon(Img::EasyDefaults)},
     .Text = Str::EasyDefaults, .Handler = DefaultsButton},
    {.Parent = Id::Footer, .Layout = Button, .Look = FooterButton, .Style = {Icon(Img::EasySaveExit)},
     .Text = Str::EasySaveAndExit, .Handler = SaveAndExitButton},
    {.Parent = Id::Footer, .Layout = Button, .Look = FooterButton, .Style = {Icon(Img::SwitchMode)},
     .Text = Str::EasyAdvancedMode, .Handler = SwitchToAdvancedMode},
    {.Id = Id::FaqButton, .Parent = Id::Footer, .Layout = Button, .Look = FooterButton, .Style = {Icon(Img::Faq)},
     .Text = Str::FaqButton, .Type = &ItemEasyFaqButton},
};


constexpr LAYOUT_ROW FanRow[] = {
    {.Id = 1, .Layout = PageContainer, .Box = {0, 0, 280, 40}},
    {.Id = Id::FanSymbol, .Parent = 1, .Layout = BusyIndicator, .Box = {0, 4, 32, 32}},
    {.Id = Id::FanName, .Parent = 1, .Layout = Label, .Box = {44, 0, 150}, .Look = Styles::Body,
     .Style = {MinHeight(40), AlignY(Alignment::Centre)}},
    {.Id = Id::FanSpeed, .Parent = 1, .Layout = Label, .Box = {194, 0, 86}, .Look = Value,
     .Style = {MinHeight(40)}, .Text = Str::EasyNotAvailable},
};
// clang-format on

#undef EASY_CARD

// At fixed places, so that a line that is taller on a smaller screen never pushes the last ones out of the card.
void FillTextLines(NodeId ListId, uint8_t Count, int32_t Pitch, const ITEM_TYPE* Type, auto Read) {
  PAGE_NODE* List = FindEasyNode(ListId);
  if (!List) return;
  for (uint8_t Index = 0; Index < Count; ++Index) {
    const LAYOUT_ROW Line{
        .Layout = Label, .Box = {0, Index * Pitch, CardInnerWidth}, .Look = EasyPageLine, .Type = Type, .Tag = Index};
    AppendLayoutRow(*List, Line).SetText(std::u16string(Read(Index)));
  }
}

void SetSensorText(NodeId Id, SensorText Sensor) {
  PAGE_NODE* Node = FindEasyNode(Id);
  const std::optional<SENSOR_READING> Reading = gBoardInfo.GetSensorText(Sensor);
  if (Node && Reading) Node->SetText(Reading->Text);
}

void FillBoardTexts() {
  SetSensorText(Id::BoardLine, SensorText::BoardLine);
  SetSensorText(Id::CpuName, SensorText::CpuName);
  SetSensorText(Id::CpuSpeed, SensorText::CpuClock);
  SetSensorText(Id::MemorySize, SensorText::MemorySummary);
  FillTextLines(Id::DimmLines, std::min(gBoardInfo.DimmCount, DimmLineCount), LineHeight, nullptr,
                gBoardInfo.GetDimmText);
  FillTextLines(Id::SataLines, std::min(gBoardInfo.SataPortCount, SataLineCount), LineHeight + 1, &ItemPortLine,
                gBoardInfo.GetSataPortText);
}

void BuildEasyFanRows() {
  PAGE_NODE* Rows = FanRows();
  if (!Rows) return;
  for (size_t Fan = 0; Fan < EasyFanCount(); ++Fan) {
    AppendLayoutRows(*Rows, FanRow);
    PAGE_NODE& Row = *Rows->Children.back();
    FindNodeById(&Row, Id::FanName)->SetText(SensorRows[Fan].Name);
  }
}

// A store that is there and says so; a board without the store keeps the list.
bool HidesSataList() {
  const SetupStore* Setup = FindCachedStore<SetupStore>();
  return Setup && Setup->HideSataList == 1;
}

// The chart's points are pixels of the graph as it is on the screen.
FAN_CURVE ToChartPixels(const FAN_CURVE& Curve, int32_t Width, int32_t Height) {
  constexpr uint32_t FullDuty = 255;
  constexpr uint32_t Percent = 100;
  FAN_CURVE Pixels{};
  for (size_t Point = 0; Point < FAN_CURVE::PointCount; ++Point) {
    const uint32_t Temperature = std::min(Curve.X[Point], Percent);
    const uint32_t Duty = (std::min(Curve.Y[Point], FullDuty) * Percent + FullDuty / 2) / FullDuty;
    Pixels.X[Point] = (Width * Temperature + Percent / 2) / Percent;
    Pixels.Y[Point] = Height - (Height * Duty + Percent / 2) / Percent;
  }
  return Pixels;
}

const FAN_PROFILE* FindCpuFanProfile() {
  const std::optional<size_t> Fan = FindFanIndex(CpuFanId);
  return Fan && *Fan < gFanCount ? &gFanProfiles[*Fan] : nullptr;
}

void ResetEasyPage() {
  gEasyRefreshIndex = 0;
  gFanSpeed = {};
  ResetEasyChoices();
}

// Without the rows of what the board leaves out.
void BuildEasyPageTree() {
  std::vector<LAYOUT_ROW> Rows(std::begin(EasyRows), std::end(EasyRows));
  if (gBoardSwitch9) Rows = RemoveLayoutRows(Rows, {Id::Logo});
  if (HidesSataList()) Rows = RemoveLayoutRows(Rows, {Id::SataLines});
  BuildPageTree(gEasyPageTree, Rows);
}

}  // namespace

void BuildEasyPage() {
  BuildEasyPageTree();
  CheckTuningCustomized();
  ReadTuningMode();
  FillBoardTexts();
  BuildEasyFanRows();
  BuildEasyFaqCard();
  AtSetupExit(ResetEasyPage);
}

PAGE_NODE* FindEasyNode(NodeId Id) { return FindNodeById(gEasyPageTree, Id); }

void SwitchToEasyMode() {
  if (!gEasyPageTree) return;
  CheckTuningCustomized();
  ReadTuningMode();
  UpdateMemoryProfileItem(false);
  ReadEverySensorRow();
  RefreshPageNodes(gEasyPageTree);
  SwitchToPage(gEasyPageTree);
  FillEasyBootPriority();
  PrepareEasyFanGraph();
  UpdateFanIcons(true);
  UpdateTuningModeSelector();
}

void LeaveEasyPage() {
  UpdateFanIcons(false);
  WriteBackBootOrder();
  WriteBackTuningMode();
}

void ReloadEasyPage() {
  DropDraggedBootOrder();
  ReadTuningMode();
  if (!IsEasyModeCurrent()) return;
  UpdateMemoryProfileItem(false);
  FillEasyBootPriority();
  UpdateTuningModeSelector();
}

void UpdateFanIcons(bool Spin) {
  for (size_t Fan = 0; Fan < EasyFanCount(); ++Fan) {
    PAGE_NODE* Rows = FanRows();
    PAGE_NODE* Symbol =
        Rows && Fan < Rows->Children.size() ? FindNodeById(Rows->Children[Fan], Id::FanSymbol) : nullptr;
    if (!Symbol || !Symbol->Control) continue;
    auto* Indicator = Symbol->As<CBusyIndicator>();
    const uint32_t Speed = gFanSpeed[Fan];
    if (Speed != 0 && Spin) {
      Indicator->FixedImageId = 0;
      Indicator->SetSpeed(Speed < SlowFanSpeed ? SpinSpeed::LongCycle : SpinSpeed::ShortCycle);
      Indicator->SetRunning(true);
    } else {
      Indicator->FixedImageId = Speed == 0 ? Img::FanStill : 0;
      Indicator->SetRunning(false);
    }
  }
}

void RefreshEasyFanGraph() {
  PAGE_NODE* Graph = FindEasyNode(Id::FanCurve);
  CView* View = Graph ? Graph->GetView() : nullptr;
  if (!View) return;
  const FAN_PROFILE* Profile = FindCpuFanProfile();
  View->SetVisible(Profile != nullptr);
  if (PAGE_NODE* Title = FindEasyNode(FanCurveTitle); Title && Title->GetView()) Title->GetView()->SetVisible(Profile);
  if (!Profile) return;
  FAN_PROFILE Shown = *Profile;
  for (FAN_CURVE FAN_PROFILE::*Curve : {&FAN_PROFILE::Standard, &FAN_PROFILE::Turbo, &FAN_PROFILE::Silent,
                                        &FAN_PROFILE::FullSpeed, &FAN_PROFILE::Manual}) {
    Shown.*Curve = ToChartPixels(Profile->*Curve, View->GetWidth(), View->GetHeight());
  }
  Graph->As<CGraph>()->SetFanProfile(Shown);
}

void PrepareEasyFanGraph() {
  PrepareFanProfiles();
  RefreshEasyFanGraph();
}
