#include "gui/toolkit/controls/choices/pickers.h"

#include <algorithm>

#include "engine/strings/strings.h"
#include "gui/toolkit/render/screen.h"
#include "gui/toolkit/values/value_converter.h"
#include "platform/uefi/system/calendar.h"
#include "resources/image_ids.h"
#include "resources/string_ids.h"

namespace {

// The sizes at which the default artwork is drawn.
constexpr int32_t DefaultFieldWidth = 56;
constexpr int32_t DefaultFieldHeight = 32;
constexpr int32_t ArrowHeight = 24;
constexpr int32_t ButtonHeight = 28;
// Between a button's label and its edges.
constexpr int32_t LabelPadding = 8;

constexpr int32_t FirstYear = 1990;
constexpr int32_t LastYear = 2100;
constexpr size_t YearDigits = 4;
constexpr int32_t MonthsPerYear = 12;
constexpr int32_t LastHour = 23;
constexpr int32_t LastMinute = 59;

void ReadPictures(const PropertyList& Properties, CButton* Button, Prop::Picture Normal, Prop::Picture Hover,
                  Prop::Picture Focus) {
  if (const auto Picture = Properties.Get(Normal)) Button->Image = {.Normal = *Picture};
  if (const auto Picture = Properties.Get(Hover)) Button->SetHoverImage(*Picture);
  if (const auto Picture = Properties.Get(Focus)) Button->SetFocusImage(*Picture);
}

}  // namespace

// A number that glows while it has the focus. Its keys go to the picker.
class CPicker::CField : public CTextElement {
 public:
  CField(CView* Parent, CPicker& Picker) : CTextElement(Parent), mPicker(Picker), mColours(Picker.TextColour) {
    FontSize = ScaleY(Theme::ControlFontSize);
    HorizontalAlignment = Alignment::Centre;
    MultiLine = false;
  }

  void Highlight(bool On) {
    GetView()->SetForegroundColour(On && mColours.Focus != 0 ? mColours.Focus : mColours.Normal);
    GetView()->SetPaintGlow(On);
  }
  void OnFocusGained() override { Highlight(true); }
  void OnFocusLost() override {
    Highlight(false);
    mPicker.CloseUnlessFocusStays();
  }

 private:
  CPicker& mPicker;  // the field's view lies inside the picker's, so the picker outlives it
  const PerLook<uint32_t>& mColours;
};

template <typename Action>
CButton* CPicker::AddButton(const ImageRef& Picture, const ImageRef& ActivePicture, Action OnActivate) {
  CButton* Button = Create<CButton>(mPanel);
  Button->Image = {.Normal = Picture, .Focus = ActivePicture, .Hover = ActivePicture};
  ListenTo(Button, this, [OnActivate](CPicker& Picker, ControlEvent& Event) {
    if (Event.Code == CONTROL_EVENT_ACTIVATE && Picker.mOpen) std::invoke(OnActivate, Picker);
  });
  return Button;
}

CPicker::CPicker(CView* Parent)
    : CTextControl(Parent),
      mPanel(CView::Create(ContentView)),
      mFieldWidth(ScaleX(DefaultFieldWidth)),
      mFieldHeight(ScaleY(DefaultFieldHeight)) {
  TextColour.Focus = Theme::Accent;
  Text->MultiLine = false;
  Text->WordWrap = false;
  Text->GetView()->SetFitHeight(true);
  mPanel->SetVisible(false);
  mPanel->SetLayout(mLayout);

  for (size_t Index = 0; Index < FieldCount; ++Index) {
    mColumns[Index].Up =
        AddButton(Img::PickerUp, Img::PickerUpActive, [Index](CPicker& Self) { Self.StepField(Index, 1); });
  }
  for (Column& Each : mColumns) Each.Field = Create<CField>(mPanel, *this);
  for (size_t Index = 0; Index < FieldCount; ++Index) {
    mColumns[Index].Down =
        AddButton(Img::PickerDown, Img::PickerDownActive, [Index](CPicker& Self) { Self.StepField(Index, -1); });
  }
  mSetButton = AddButton(Img::PickerButton, Img::PickerButtonActive, &CPicker::ApplyPanel);
  mCancelButton = AddButton(Img::PickerButton, Img::PickerButtonActive, &CPicker::CancelPanel);
}

// The page holds its timed refreshes while the panel is open, so it must hear of the close however the picker goes.
CPicker::~CPicker() {
  if (mOpen) Report(CONTROL_EVENT_PANEL, PANEL_CLOSED);
}

void CPicker::ApplyProperties(const PropertyList& Properties) {
  CTextControl::ApplyProperties(Properties);
  AlignTextVertically(Properties);
  Properties.Read(Prop::AlignX, Text->HorizontalAlignment);
  Properties.Read(Prop::TextRightInset, Text->RightInset);
  Properties.Read(Prop::FieldWidth, mFieldWidth);
  Properties.Read(Prop::FieldHeight, mFieldHeight);
  IndentText(Properties);
  ApplyButtonStyle(Properties);
  mLayout->ApplyStyle(mLayoutStyle);
}

void CPicker::ApplyButtonStyle(const PropertyList& Properties) {
  for (const Column& Each : mColumns) {
    ReadPictures(Properties, Each.Up, Prop::UpImage, Prop::HoverUpImage, Prop::FocusUpImage);
    ReadPictures(Properties, Each.Down, Prop::DownImage, Prop::HoverDownImage, Prop::FocusDownImage);
  }
  ReadPictures(Properties, mSetButton, Prop::SetImage, Prop::HoverSetImage, Prop::FocusSetImage);
  ReadPictures(Properties, mCancelButton, Prop::CancelImage, Prop::HoverCancelImage, Prop::FocusCancelImage);
  for (CButton* Button : {mSetButton, mCancelButton}) {
    Button->TextColour = TextColour;
    ApplyFont(Button->Text);
  }
}

// The panel is as wide as three fields, so that its flow layout breaks the rows in the right places. The two buttons
// below share that width, so the fields widen where a language's labels need more room.
void CPicker::LayOutPanel() {
  const std::pair<CButton*, std::u16string> Captions[] = {{mSetButton, GetHiiStringOr(Str::PickerSet, u"Set")},
                                                          {mCancelButton, GetHiiStringOr(Str::Cancel, u"Cancel")}};
  int32_t ButtonWidth = 0;
  for (const auto& [Button, Caption] : Captions) {
    Button->SetText(Caption);
    ButtonWidth = std::max(ButtonWidth, Button->Text->GetLayout().MeasureText() + 2 * ScaleX(LabelPadding));
  }
  const int32_t Gap = mLayout->HGap;
  const int32_t Columns = static_cast<int32_t>(FieldCount);
  // Two buttons and the gap between them take three columns and two gaps; rounded up.
  const int32_t ColumnWidth = std::max(mFieldWidth, (2 * ButtonWidth - Gap + Columns - 1) / Columns);
  const int32_t Width = Columns * (ColumnWidth + Gap) - Gap;
  mPanel->SetWidth(mLayout->LeftMargin + Width);
  for (const Column& Each : mColumns) {
    Each.Field->GetView()->SetSize(ColumnWidth, mFieldHeight);
    for (CButton* Arrow : {Each.Up, Each.Down}) {
      Arrow->GetView()->SetSize(ColumnWidth, ScaleY(ArrowHeight));
      Arrow->RefreshVisualState();
    }
  }
  for (const auto& [Button, Caption] : Captions) {
    Button->GetView()->SetSize((Width - Gap) / 2, ScaleY(ButtonHeight));
    Button->Text->GetView()->SetHorizontalAlignment(Alignment::Centre);
    Button->Text->GetView()->SetVerticalAlignment(Alignment::Centre);
    Button->SetText(Caption);
    Button->RefreshVisualState();
  }
  mPanel->Relayout();
  mPanel->SetHeight(mLayout->GetContentHeight());
}

void CPicker::SetValue(ControlValue Value) {
  CControl::SetValue(std::move(Value));
  if (const auto Shown = CValueConverter::ValueToText(GetValue(), GetValueType())) Text->SetText(*Shown);
  if (!mOpen) FitToText();
}

void CPicker::FitToText() {
  GetView()->SetHeight(Text->GetText().empty() ? 0 : Text->GetView()->GetHeight() + 2 * GetInsetY());
}

void CPicker::SetState(ITEM_STATE State) {
  const Ref<CControl> Hold = this;
  if (State != ITEM_STATE_NORMAL) ClosePanel();
  CTextControl::SetState(State);
}

void CPicker::RefreshVisualState() { ShowTextColour(Text, TextColour[GetLook()] != 0 ? GetLook() : Look::Normal); }

std::array<CView*, CPicker::FieldCount> CPicker::GetFieldViews() const {
  std::array<CView*, FieldCount> Views;
  std::ranges::transform(mColumns, Views.begin(), [](const Column& Each) { return Each.Field->GetView(); });
  return Views;
}

void CPicker::OpenPanel() {
  mOpen = true;
  Report(CONTROL_EVENT_PANEL, PANEL_OPENED);
  if (!mOpen) return;

  mValues = ReadFields(*GetValue().Time());
  for (size_t Index = 0; Index < FieldCount; ++Index) {
    mColumns[Index].Field->Highlight(false);
    ShowField(Index);
  }
  LayOutPanel();
  Text->GetView()->SetVisible(false);
  mPanel->SetVisible(true);
  GetView()->SetHeight(mPanel->GetHeight() + 2 * GetInsetY());

  InsertFocusEntries(GetView(), GetFieldViews());
  FocusInside(GetFieldViews().front());
}

void CPicker::FocusInside(CView* Target) {
  const bool Moving = std::exchange(mMovingFocus, true);
  MoveFocus(Target);
  mMovingFocus = Moving;
}

// Tab, a click elsewhere that focuses another control, or a box that takes the focus all leave the panel behind.
void CPicker::CloseUnlessFocusStays() {
  if (mOpen && !mMovingFocus) ClosePanel(Refocus::No);
}

void CPicker::OnFocusLost() {
  CTextControl::OnFocusLost();
  CloseUnlessFocusStays();
}

void CPicker::ApplyPanel() {
  EFI_TIME Time = GetValue().Time() ? *GetValue().Time() : EFI_TIME{};
  WriteFields(mValues, Time);
  SetValue(Time);
  Report(CONTROL_EVENT_ACTIVATE, Time);
  ClosePanel();
}

void CPicker::CancelPanel() {
  Report(CONTROL_EVENT_ACTIVATE);
  ClosePanel();
}

void CPicker::ClosePanel(Refocus Focus) {
  if (!std::exchange(mOpen, false)) return;
  mPanel->SetVisible(false);
  Text->GetView()->SetVisible(true);
  FitToText();
  if (Focus == Refocus::Yes) FocusInside(GetView());
  RemoveFocusEntries(GetView(), GetFieldViews());
  Report(CONTROL_EVENT_PANEL, PANEL_CLOSED);
}

void CPicker::StepField(size_t Field, int32_t Step) {
  const FieldRule Rule = GetRule(Field, mValues);
  int32_t& Value = mValues[Field];
  if (Step > 0) {
    Value = Value >= Rule.Highest ? Rule.Lowest : Value + 1;
  } else {
    Value = Value <= Rule.Lowest ? Rule.Highest : Value - 1;
  }
  ShowField(Field);
}

void CPicker::ShowField(size_t Field) {
  const FieldRule Rule = GetRule(Field, mValues);
  const std::u16string Digits = FormatPadded(mValues[Field], Rule.Digits);
  mColumns[Field].Field->SetText(Rule.Spaced ? u' ' + Digits + u' ' : Digits);
}

bool CPicker::OnKey(InputAction Action) {
  const Ref<CControl> Hold = this;
  if (mOpen) return HandlePanelKey(Action);
  if (Action != InputAction::Enter) return CControl::OnKey(Action);
  if (!IsEnabled() || !GetValue().Time()) return false;
  OpenPanel();
  return true;
}

bool CPicker::HandlePanelKey(InputAction Action) {
  const auto Fields = GetFieldViews();
  // Keys that come while the picker itself has the focus are for the first field.
  const size_t Field = (std::ranges::find(Fields, NavigateFocus(FocusTarget::Focused)) - Fields.begin()) % FieldCount;
  switch (Action) {
    case InputAction::Left: FocusInside(Fields[(Field + FieldCount - 1) % FieldCount]); break;
    case InputAction::Right: FocusInside(Fields[(Field + 1) % FieldCount]); break;
    case InputAction::Up: StepField(Field, 1); break;
    case InputAction::Down: StepField(Field, -1); break;
    case InputAction::Enter: ApplyPanel(); break;
    case InputAction::Escape: ClosePanel(); break;
    default: return false;
  }
  return true;
}

void CPicker::OnPointerUpElsewhere(const PointerEvent& Event) {
  if (Event.Hit && !Event.Hit->IsInside(GetView())) ClosePanel();
}

CPicker::FieldRule CDatePicker::GetRule(size_t Field, const FieldValues& Values) const {
  const auto [Day, Month, Year] = Values;
  const FieldRule Rules[] = {{1, static_cast<int32_t>(DaysInMonth(Year, Month))},
                             {1, MonthsPerYear},
                             {FirstYear, LastYear, YearDigits, false}};
  return Rules[Field];
}

// The day may run past the end of the month while the month and year are still being chosen.
void CDatePicker::WriteFields(const FieldValues& Values, EFI_TIME& Time) const {
  const auto [Day, Month, Year] = Values;
  Time.Year = Year;
  Time.Month = Month;
  Time.Day = std::min<unsigned>(Day, DaysInMonth(Year, Month));
}

CPicker::FieldRule CTimePicker::GetRule(size_t Field, const FieldValues&) const {
  FieldRule Rule{0, Field == 0 ? LastHour : LastMinute};
  Rule.Spaced = Field + 1 < FieldCount;
  return Rule;
}

void CTimePicker::WriteFields(const FieldValues& Values, EFI_TIME& Time) const {
  const auto [Hour, Minute, Second] = Values;
  Time.Hour = Hour;
  Time.Minute = Minute;
  Time.Second = Second;
}
