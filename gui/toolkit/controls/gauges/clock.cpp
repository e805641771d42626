#include "gui/toolkit/controls/gauges/clock.h"

#include "engine/strings/weekday.h"
#include "gui/toolkit/render/screen.h"
#include "gui/toolkit/values/value_converter.h"
#include "platform/uefi/services.h"
#include "platform/uefi/system/calendar.h"
#include "resources/image_ids.h"

namespace {

struct LineMetrics {
  int32_t X;
  int32_t Width;
  int32_t Height;
  int32_t FontSize;
};

constexpr LineMetrics SmallLine{.X = 0, .Width = 72, .Height = 16, .FontSize = 11};
constexpr LineMetrics TimeLine{.X = 73, .Width = 83, .Height = 36, .FontSize = 28};
constexpr int32_t ButtonX = 154;
constexpr int32_t ButtonSize = 18;

CTextElement* AddLine(CView* Parent, const LineMetrics& Metrics) {
  CTextElement* Line = Create<CTextElement>(Parent);
  Line->FontSize = ScaleY(Metrics.FontSize);
  Line->MultiLine = false;
  Line->WordWrap = false;
  Line->GetView()->SetX(ScaleX(Metrics.X));
  Line->GetView()->SetSize(ScaleX(Metrics.Width), ScaleY(Metrics.Height));
  Line->GetView()->SetForegroundColour(Theme::Text);
  return Line;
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
  mButton->GetView()->SetX(ScaleX(ButtonX));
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
}

void CClock::OnHeightChanged() {
  CControl::OnHeightChanged();
  const int32_t Middle = ContentView->GetHeight() / 2;
  DateText->GetView()->SetY(Middle - DateText->GetView()->GetHeight());
  WeekdayText->GetView()->SetY(Middle);
  TimeText->GetView()->SetY(Middle - TimeText->GetView()->GetHeight() / 2);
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
