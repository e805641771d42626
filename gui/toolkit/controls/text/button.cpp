#include "gui/toolkit/controls/text/button.h"

#include <algorithm>

#include "gui/toolkit/render/screen.h"
#include "gui/toolkit/values/value_converter.h"

namespace {

constexpr int32_t EdgePadding = 2;  // Around the icon and text of a button.
constexpr int32_t IconAdvance = 5;  // The second of the two starts this much beyond the width of the first.

// The current tab keeps a trace of its focus colour.
constexpr uint8_t CurrentAlpha = 0x14;

}  // namespace

CButton::CButton(CView* Parent)
    : CReactiveControl(Parent),
      mIconView(CView::Create(ContentView)),
      mTextBox(CView::Create(ContentView)),
      Text(Create<CTextElement>(mTextBox)) {
  Text->FontSize = ScaleY(Theme::ControlFontSize);
  Text->GetView()->SetForegroundColour(TextColour.Normal);
  Text->GetView()->SetFitBoth(true);
  Text->GetView()->SetFitHeight(true);
  GetView()->SetInteractive(true);
}

void CButton::ApplyProperties(const PropertyList& Properties) {
  CControl::ApplyProperties(Properties);
  Properties.Read(Prop::IconPlace, mLayoutMode);
  Properties.Read(Prop::FitToText, mFitToText);
  Properties.Read(Prop::ActivateOnFocus, mActivateOnFocus);
  Properties.Read(Prop::ActivateWhenInert, mActivateWhenInert);
  Properties.Read(Prop::ReportPointer, mReportPointer);
  if (const auto Size = Properties.Get(Prop::IconSize)) mIconView->SetSize(*Size, *Size);
  if (const auto Width = Properties.Get(Prop::TextWidth)) GetView()->SetWidth(mTextWidth = *Width);
  ApplyTextProperties(Properties);
}

void CButton::ApplyTextProperties(const PropertyList& Properties) {
  CView* TextView = Text->GetView();
  Properties.Read(Prop::TextBackground, mTextBackground);
  Properties.Read(Prop::FocusTextBackground, mFocusTextBackground);
  if (Properties.Get(Prop::FitHeight) || Properties.Get(Prop::WrapText)) TextView->SetFitBoth(false);
  Properties.Apply(Prop::FitBoth, TextView, &CView::SetFitBoth);
  Properties.Apply(Prop::TextX, TextView, &CView::SetX);
  Properties.Apply(Prop::AlignX, TextView, &CView::SetHorizontalAlignment);
  Properties.Apply(Prop::AlignY, TextView, &CView::SetVerticalAlignment);
  ApplyColumns(Properties, Text);
  ApplyFont(Text);
  TextView->SetSize(std::max(0, ContentView->GetWidth() - TextView->GetX()), ContentView->GetHeight());
}

void CButton::OnWidthChanged() {
  CControl::OnWidthChanged();
  mTextBox->SetWidth(ContentView->GetWidth());
}

void CButton::OnHeightChanged() {
  CControl::OnHeightChanged();
  mTextBox->SetHeight(ContentView->GetHeight());
}

void CButton::SetValue(ControlValue Value) {
  CControl::SetValue(std::move(Value));
  if (const auto Caption = CValueConverter::ValueToText(GetValue(), GetValueType())) SetText(*Caption);
}

void CButton::SetText(std::u16string_view Caption) {
  if (mLayoutMode == IconPlacement::None || !HasIcon()) return LayOutTextAlone(Caption);
  mLayoutMode == IconPlacement::AboveText ? LayOutIconAboveText(Caption) : LayOutIconBesideText(Caption);
}

bool CButton::HasIcon() const {
  return std::ranges::any_of(AllLooks, [this](Look Which) { return static_cast<bool>(Icon[Which]); });
}

void CButton::LayOutTextAlone(std::u16string_view Caption) {
  CView* View = GetView();
  CView* TextView = Text->GetView();
  if (mFitToText) {
    mTextBox->SetWidth(mTextWidth);
    TextView->SetWidth(mTextWidth);
  }
  Text->SetText(Caption);
  if (mFitToText) {
    View->SetWidth(TextView->GetWidth() + 2 * GetInsetX());
  } else if (View->GetFitHeight() && TextView->GetHeight() > View->GetHeight()) {
    View->SetHeight(TextView->GetHeight() + 2 * (EdgePadding + GetInsetY()));
  }
}

void CButton::LayOutIconBesideText(std::u16string_view Caption) {
  CView* TextView = Text->GetView();
  const int32_t IconWidth = mIconView->GetWidth();
  // An indented text reaches further than it is wide.
  const int32_t Indent = TextView->GetHorizontalAlignment() == Alignment::None ? TextView->GetX() : 0;
  const int32_t Room =
      mFitToText ? mTextWidth : std::max(0, ContentView->GetWidth() - IconWidth - IconAdvance - Indent);
  mTextBox->SetWidth(Room);
  TextView->SetWidth(Room);
  Text->SetText(Caption);
  if (mFitToText) {
    GetView()->SetWidth(IconWidth + TextView->GetWidth() + IconAdvance + 2 * (EdgePadding + GetInsetX()));
  }
  mTextBox->SetWidth(TextView->GetWidth() + Indent);

  const auto [First, Second] =
      mLayoutMode == IconPlacement::BeforeText ? std::pair(mIconView, mTextBox) : std::pair(mTextBox, mIconView);
  First->SetX(EdgePadding);
  Second->SetX(First->GetWidth() + IconAdvance);

  const int32_t Middle = ContentView->GetHeight() / 2;
  TextView->SetY(Middle - TextView->GetHeight() / 2);
  mIconView->SetY(std::max(0, Middle - mIconView->GetHeight() / 2));
}

void CButton::LayOutIconAboveText(std::u16string_view Caption) {
  CView* TextView = Text->GetView();
  mTextBox->SetWidth(mTextWidth);
  TextView->SetWidth(mTextWidth);
  Text->SetText(Caption);
  GetView()->SetSize(mTextWidth + 2 * GetInsetX(), mIconView->GetHeight() + TextView->GetHeight() + 2 * GetInsetY());
  mIconView->SetPosition(mTextWidth / 2 - mIconView->GetWidth() / 2, 0);
  mTextBox->SetPosition(0, mIconView->GetHeight());
  mTextBox->SetSize(mTextWidth, TextView->GetHeight());
  TextView->SetPosition(mTextWidth / 2 - TextView->GetWidth() / 2, 0);
}

void CButton::RefreshVisualState() {
  CControl::RefreshVisualState();
  // The current button of a group looks like a focused one, only fainter.
  const bool OnlyCurrent = GetLook() == Look::Normal && SyncCurrentFlag();
  const Look Which = OnlyCurrent ? Look::Focus : GetLook();

  ShowBackdrop(Which, OnlyCurrent);
  ShowTextBackground(Which);
  if (!OnlyCurrent) {
    ShowTextColour(Text, Which);
  } else if (CurrentTextColour != 0) {
    Text->GetView()->SetForegroundColour(CurrentTextColour);
  }
  if (mLayoutMode != IconPlacement::None) ShowImage(mIconView, Icon[Which]);
}

void CButton::ShowBackdrop(Look Which, bool OnlyCurrent) {
  if (Image[Which]) return ShowImage(mTextBox, Image[Which]);
  if (Which == Look::Normal && mTextBox->GetDrawImage()) mTextBox->SetDrawImage(false);
  if (!OnlyCurrent) {
    ShowBackground(Which);
  } else if (BackgroundColour.Focus != 0) {
    GetView()->SetBackgroundColour(Theme::WithAlpha(BackgroundColour.Focus, CurrentAlpha));
  }
}

void CButton::ShowTextBackground(Look Which) {
  const bool Focused = Which == Look::Focus || Which == Look::HoverFocus;
  if (Which == Look::Disabled || (Focused && mFocusTextBackground == 0)) return;
  const uint32_t Colour = Focused ? mFocusTextBackground : mTextBackground;
  if (Colour != Text->GetView()->GetBackgroundColour()) Text->GetView()->SetBackgroundColour(Colour);
}

void CButton::Activate() {
  const Ref<CControl> Hold = this;
  if (mReportPointer) ReportIfInteractive(CONTROL_EVENT_HOVER_OUT, true);
  if (HasOwner() && (GetView()->IsInteractive() || mActivateWhenInert)) Report(CONTROL_EVENT_ACTIVATE);
  RefreshVisualState();
}

void CButton::OnClick(const PointerEvent&) {
  if (IsEnabled() && !mActivateOnFocus) Activate();
}

void CButton::OnFocusGained() {
  CReactiveControl::OnFocusGained();
  if (!mActivateOnFocus) {
    ReportIfInteractive(CONTROL_EVENT_FOCUS_IN, true);
  } else if (IsEnabled()) {
    Activate();
  }
  RefreshVisualState();
}

void CButton::OnFocusLost() {
  CReactiveControl::OnFocusLost();
  mHovered = false;
  if (mReportPointer) ReportHover();
  ReportIfInteractive(CONTROL_EVENT_FOCUS_OUT, false);
  RefreshVisualState();
}

void CButton::OnHoverChanged(const PointerEvent& Event) {
  PassHoverToParent(Event);
  if (mReportPointer) ReportHover();
}
