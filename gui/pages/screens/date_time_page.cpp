#include "gui/pages/screens/date_time_page.h"

#include <algorithm>

#include "gui/pages/dialogs/confirm_box.h"
#include "gui/pages/dialogs/dialog.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/styles.h"
#include "platform/uefi/system/calendar.h"
#include "resources/string_ids.h"

namespace {

using enum LAYOUT_TYPE;
using namespace Prop;

// The fields' order on the screen, which is also how Tab and the arrows walk them.
enum class Field : uint8_t { Month, Day, Year, Hour, Minute, Second };

// What the boxes accept, and what a stored year is kept within: the clock holds no other years.
constexpr uint16_t FirstTypedYear = 1970, LastTypedYear = 2999;
constexpr uint16_t FirstClockYear = 1998, LastClockYear = 2097;
constexpr uint8_t LastHour = 23, LastMinute = 59, LastSecond = 59;

constexpr int32_t BandTop = 216, BandHeight = 352;
constexpr int32_t TextLeft = 128, TextWidth = 768;  // Room for the hint on one line in every language.
constexpr int32_t FieldWidth = 80, FieldHeight = 48, FieldGap = 24;
constexpr int32_t FirstFieldX = 368, SecondFieldX = FirstFieldX + FieldWidth + FieldGap,
                  ThirdFieldX = SecondFieldX + FieldWidth + FieldGap;
constexpr int32_t DateLabelY = 312, DateFieldY = 336, TimeLabelY = 400, TimeFieldY = 424;
constexpr int32_t ButtonGap = 16, ButtonY = 512, SaveX = Theme::DesignWidth / 2 - Theme::ButtonWidth - ButtonGap / 2,
                  CancelX = Theme::DesignWidth / 2 + ButtonGap / 2;
constexpr int32_t SeparatorFontSize = 24;

NodeRef gDateTimePageTree;
EFI_TIME gEditedDateTime{};
bool gDateTimeLive = false;  // The fields follow the clock until the user types.

uint64_t FieldValue(Field Which) {
  switch (Which) {
    case Field::Month: return gEditedDateTime.Month;
    case Field::Day: return gEditedDateTime.Day;
    case Field::Year: return gEditedDateTime.Year;
    case Field::Hour: return gEditedDateTime.Hour;
    case Field::Minute: return gEditedDateTime.Minute;
    case Field::Second: return gEditedDateTime.Second;
  }
  return 0;
}

// Shown as a clock shows them: 01 : 03 : 09, and the year in full.
constexpr uint8_t FieldDigits = 2, YearDigits = 4;

NUMERIC_RANGE FieldRange(Field Which) {
  const unsigned Month = gEditedDateTime.Month >= 1 && gEditedDateTime.Month <= 12 ? gEditedDateTime.Month : 1;
  const auto Between = [](uint64_t Minimum, uint64_t Maximum, uint8_t Digits = FieldDigits) {
    return NUMERIC_RANGE{.Minimum = Minimum, .Maximum = Maximum, .Step = 1, .MinDigits = Digits};
  };
  switch (Which) {
    case Field::Month: return Between(1, 12);
    case Field::Day: return Between(1, DaysInMonth(gEditedDateTime.Year, Month));
    case Field::Year: return Between(FirstTypedYear, LastTypedYear, YearDigits);
    case Field::Hour: return Between(0, LastHour);
    case Field::Minute: return Between(0, LastMinute);
    case Field::Second: return Between(0, LastSecond);
  }
  return {};
}

// Keeps the record a date that the clock can hold: a changed month or year may leave the day past the month's end,
// and a clock that lost its time may give an hour, a minute or a second that no day has.
void KeepWithinCalendar() {
  EFI_TIME& Time = gEditedDateTime;
  Time.Year = std::clamp(Time.Year, FirstClockYear, LastClockYear);
  Time.Month = std::clamp<uint8_t>(Time.Month, 1, 12);
  Time.Day = std::clamp<uint8_t>(Time.Day, 1, static_cast<uint8_t>(DaysInMonth(Time.Year, Time.Month)));
  if (Time.Hour > LastHour) Time.Hour = 0;
  if (Time.Minute > LastMinute) Time.Minute = 0;
  if (Time.Second > LastSecond) Time.Second = 0;
}

void StoreField(Field Which, uint64_t Value) {
  const auto Byte = static_cast<uint8_t>(Value);
  switch (Which) {
    case Field::Month: gEditedDateTime.Month = Byte; break;
    case Field::Day: gEditedDateTime.Day = Byte; break;
    case Field::Year: gEditedDateTime.Year = static_cast<uint16_t>(Value); break;
    case Field::Hour: gEditedDateTime.Hour = Byte; break;
    case Field::Minute: gEditedDateTime.Minute = Byte; break;
    case Field::Second: gEditedDateTime.Second = Byte; break;
  }
  KeepWithinCalendar();
}

Field FieldOf(const PAGE_NODE& Node) { return static_cast<Field>(Node.Item.Tag); }

void ReadClock() {
  EFI_TIME Now{};
  if (!EFI_ERROR(gRT->GetTime(&Now, nullptr))) gEditedDateTime = Now;
}

void DateTimePageTick() {
  if (!gDateTimeLive) return;
  ReadClock();
  RedrawPageNodes(gDateTimePageTree);
}

void DateTimeFieldBeginsEdit() { gDateTimeLive = false; }

// The other fields show the stored value, and the day its new range.
void DateTimeFieldChanged(PAGE_NODE& Node, const ControlValue& Chosen) {
  gDateTimeLive = false;
  StoreField(FieldOf(Node), Chosen.Number());
  RedrawPageNodes(gDateTimePageTree);
}

void ShowDateTimePage() {
  ShowPage(gDateTimePageTree,
           FindNode(gDateTimePageTree.Get(), [](PAGE_NODE& Node) { return Node.LayoutType == EditBox; }));
}

void SaveDateTimeButton() {
  KeepWithinCalendar();
  if (EFI_ERROR(gRT->SetTime(&gEditedDateTime))) {
    return ShowConfirmBox(Str::ErrorTitle, Str::ClockRefusedTime, {ShowDateTimePage, ShowDateTimePage});
  }
  ShowCurrentPage();
}

constexpr ITEM_TYPE ItemDateTimePage{.OnCancel = ShowCurrentPage, .OnTimer = DateTimePageTick};

constexpr ITEM_TYPE ItemDateTimeField{
    .GetValue = [](PAGE_NODE& Node) -> ControlValue { return FieldValue(FieldOf(Node)); },
    .GetFormat = [](PAGE_NODE& Node) -> ControlFormat { return FieldRange(FieldOf(Node)); },
    .OnActivate = DateTimeFieldChanged,
    .OnBeginEdit = DateTimeFieldBeginsEdit,
};

constexpr NODE_PROPERTY FieldLabel[] = {Width(FieldWidth), FontSize(Theme::NoteFontSize), TextColour(Theme::SoftText),
                                        FitHeight()};
constexpr NODE_PROPERTY DateField[] = {
    Width(FieldWidth),         Height(FieldHeight),       FontSize(Theme::TitleFontSize),
    AlignX(Alignment::Centre), AlignY(Alignment::Centre), AutoCommit()};
constexpr NODE_PROPERTY FieldSeparator[] = {
    Width(FieldGap),           Height(FieldHeight),      FontSize(SeparatorFontSize), TextColour(Theme::SoftText),
    AlignX(Alignment::Centre), AlignY(Alignment::Centre)};

constexpr size_t TagOf(Field Which) { return static_cast<size_t>(Which); }

// clang-format off
constexpr LAYOUT_ROW DateTimeRows[] = {
    {.Layout = Label, .Box = {TextLeft, 232, TextWidth}, .Look = Styles::DialogTitle,
     .Style = {AlignX(Alignment::Centre)}, .Text = Str::DateTimeTitle},
    {.Layout = Label, .Box = {TextLeft, 272, TextWidth}, .Look = Styles::Body,
     .Style = {TextColour(Theme::SoftText), AlignX(Alignment::Centre)}, .Text = Str::DateTimeHint},

    {.Layout = Label, .Box = {FirstFieldX, DateLabelY}, .Look = FieldLabel, .Text = Str::MonthLabel},
    {.Layout = Label, .Box = {SecondFieldX, DateLabelY}, .Look = FieldLabel, .Text = Str::DateLabel},
    {.Layout = Label, .Box = {ThirdFieldX, DateLabelY}, .Look = FieldLabel, .Text = Str::YearLabel},
    {.Layout = EditBox, .Box = {FirstFieldX, DateFieldY}, .Look = DateField, .ValueType = VALUE_I16,
     .Type = &ItemDateTimeField, .Tag = TagOf(Field::Month)},
    {.Layout = Label, .Box = {FirstFieldX + FieldWidth, DateFieldY}, .Look = FieldSeparator, .Text = Str::DateSeparator},
    {.Layout = EditBox, .Box = {SecondFieldX, DateFieldY}, .Look = DateField, .ValueType = VALUE_I16,
     .Type = &ItemDateTimeField, .Tag = TagOf(Field::Day)},
    {.Layout = Label, .Box = {SecondFieldX + FieldWidth, DateFieldY}, .Look = FieldSeparator, .Text = Str::DateSeparator},
    {.Layout = EditBox, .Box = {ThirdFieldX, DateFieldY}, .Look = DateField, .ValueType = VALUE_I16,
     .Type = &ItemDateTimeField, .Tag = TagOf(Field::Year)},

    {.Layout = Label, .Box = {FirstFieldX, TimeLabelY}, .Look = FieldLabel, .Text = Str::HourLabel},
    {.Layout = Label, .Box = {SecondFieldX, TimeLabelY}, .Look = FieldLabel, .Text = Str::MinuteLabel},
    {.Layout = Label, .Box = {ThirdFieldX, TimeLabelY}, .Look = FieldLabel, .Text = Str::SecondLabel},
    {.Layout = EditBox, .Box = {FirstFieldX, TimeFieldY}, .Look = DateField, .ValueType = VALUE_I16,
     .Type = &ItemDateTimeField, .Tag = TagOf(Field::Hour)},
    {.Layout = Label, .Box = {FirstFieldX + FieldWidth, TimeFieldY}, .Look = FieldSeparator, .Text = Str::TimeSeparator},
    {.Layout = EditBox, .Box = {SecondFieldX, TimeFieldY}, .Look = DateField, .ValueType = VALUE_I16,
     .Type = &ItemDateTimeField, .Tag = TagOf(Field::Minute)},
    {.Layout = Label, .Box = {SecondFieldX + FieldWidth, TimeFieldY}, .Look = FieldSeparator, .Text = Str::TimeSeparator},
    {.Layout = EditBox, .Box = {ThirdFieldX, TimeFieldY}, .Look = DateField, .ValueType = VALUE_I16,
     .Type = &ItemDateTimeField, .Tag = TagOf(Field::Second)},

    {.Layout = Button, .Box = {SaveX, ButtonY}, .Look = Styles::Button, .Text = Str::SaveDateTime,
     .Handler = SaveDateTimeButton},
    {.Layout = Button, .Box = {CancelX, ButtonY}, .Look = Styles::Button, .Text = Str::CancelDateTime,
     .Handler = ShowCurrentPage},
};
// clang-format on

void BuildDateTimePage() {
  BuildDialog(gDateTimePageTree, {.Top = BandTop, .Height = BandHeight, .Type = &ItemDateTimePage}, DateTimeRows);
}

}  // namespace

void OpenDateTimePage() {
  gDateTimeLive = true;
  ReadClock();
  BuildDateTimePage();
  ShowDateTimePage();
}
