#include "gui/toolkit/controls/gauges/clock.h"

#include "engine/strings/weekday.h"
#include "gui/toolkit/render/screen.h"
#include "gui/toolkit/values/value_converter.h"
#include "platform/uefi/services.h"
#include "platform/uefi/system/calendar.h"
#include "resources/image_ids.h"

namespace {

// On the design screen. The date and the weekday share the left column, the time has the right one, and the button sits
// on the top edge beyond it.
struct LineMetrics {
  int32_t X;
  int32_t Width;
  int32_t Height;
  int32_t FontSize;
};

constexpr LineMetrics SmallLine{.X = 0, .Width = 70, .Height = 15, .FontSize = 12};
// Our typeface's digits are wider than those the column was drawn for: at 32 pixels the time would be cut off at both
// ends, at 28 it fills the column.
constexpr LineMetrics TimeLine{.X = 70, .Width = 82, .Height = 36, .FontSize = 28};
constexpr int32_t ButtonX = 152;
constexpr int32_t ButtonSize = 18;
// The date's baseline sits a little below the upper quarter, the time's a little above the middle.
constexpr int32_t DateDrop = 4;
constexpr int32_t TimeLift = 2;

CTextElement* AddLine(CView* Parent, const LineMetrics& Metrics) {
  CTextElement* Line = Create<CTextElement>(Parent);
  Line->FontSize = ScaleY(Metrics.FontSize);
  Line->HorizontalAlignment = Alignment::Centre;
  Line->MultiLine = false;
  Line->WordWrap = false;
  Line->GetView()->SetForegroundColour(Theme::Text);
  return Line;
}

void PlaceLine(CTextElement* Line, const LineMetrics& Metrics, int32_t Top) {
  CView* View = Line->GetView();
  View->SetSize(ScaleX(Metrics.Width), ScaleY(Metrics.Height));
  View->SetPosition(ScaleX(Metrics.X), ScaleY(Top - View->GetHeight() / 2));
}

void UpdateLine(CTextElement* Line, std::u16string_view Text) {
  if (Line->GetText() != Text) Line->SetText(Text);
}

}  // namespace

CClock::CClock(CView* Parent)
    : CReactiveControl(Parent),
      DateText(AddLine(ContentView, SmallLine)),
      TimeText(AddLine(ContentView, TimeLine)),
      WeekdayText(AddLine(ContentView, SmallLine)),
      mButton(Create<CButton>(ContentView)),
      mTimer(CTimerManager::GetInstance().AddCallbackTimer(GetView(), 1, [this] { Tick(); })) {
  TextColour.Focus = TextColour.Hover = Theme::Accent;
  GetView()->SetInteractive(true);
  mButton->GetView()->SetPosition(ScaleX(ButtonX), 0);
  mButton->GetView()->SetSize(ScaleX(ButtonSize), ScaleY(ButtonSize));
  mButton->Image.Normal = Img::ClockSettings;
  ListenTo(mButton, this, &CClock::OnButtonEvent);
  Tick();
}

void CClock::ApplyProperties(const PropertyList& Properties) {
  CControl::ApplyProperties(Properties);
  if (Icon.Normal) mButton->Image = Icon;
  for (CTextElement* Line : {DateText, TimeText, WeekdayText}) {
    Line->FontKey = FontKey;
    Line->GetView()->RequestRender();
  }
  // Each line is centred on its own height, in the view's height as the box gave it.
  const int32_t Height = GetView()->GetHeight();
  PlaceLine(DateText, SmallLine, Height / 4 + DateDrop);
  PlaceLine(TimeText, TimeLine, Height / 2 - TimeLift);
  PlaceLine(WeekdayText, SmallLine, Height / 4 + Height / 2);
}

void CClock::SetState(ITEM_STATE State) {
  CReactiveControl::SetState(State);
  mButton->SetState(State);
  mButton->GetView()->SetFocusable(false);
}

void CClock::RefreshVisualState() {
  const Look Which = mHovered ? Look::Hover : mFocused ? Look::Focus : Look::Normal;
  for (CTextElement* Line : {DateText, TimeText, WeekdayText}) ShowTextColour(Line, Which);
}

void CClock::OnClick(const PointerEvent&) {
  if (IsEnabled()) Activate();
}

void CClock::OnButtonEvent(ControlEvent& Event) {
  if (Event.Code == CONTROL_EVENT_ACTIVATE) Activate();
}

// While the real-time clock cannot be read, the last time stays.
void CClock::Tick() {
  EFI_TIME Now{};
  if (EFI_ERROR(gRT->GetTime(&Now, nullptr))) return;
  UpdateLine(DateText, CValueConverter::TimeToText(Now, VALUE_DATE));
  UpdateLine(TimeText, CValueConverter::TimeToText(Now, VALUE_SHORT_TIME));
  UpdateLine(WeekdayText, GetWeekdayName(Now));
}
