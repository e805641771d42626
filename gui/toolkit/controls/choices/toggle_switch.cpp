#include "gui/toolkit/controls/choices/toggle_switch.h"

#include "engine/strings/strings.h"
#include "gui/toolkit/render/screen.h"
#include "resources/image_ids.h"
#include "resources/string_ids.h"

CToggleSwitch::CToggleSwitch(CView* Parent)
    : CReactiveControl(Parent),
      mImageView(CView::Create(ContentView)),
      mLeftLabel(Create<CTextElement>(mImageView)),
      mRightLabel(Create<CTextElement>(mImageView)),
      mOnImage{Img::ToggleOn, Img::ToggleOnFocus, Img::ToggleOnDisabled, Img::ToggleOnHover, Img::ToggleOnFocus},
      mOffImage{Img::ToggleOff, Img::ToggleOffFocus, Img::ToggleOffDisabled, Img::ToggleOffHover, Img::ToggleOffFocus} {
  for (CTextElement* Label : {mLeftLabel, mRightLabel}) {
    Label->FontSize = ScaleY(Theme::ToggleFontSize);
    Label->HorizontalAlignment = Alignment::Centre;
  }
  // A style replaces these.
  mLeftLabel->SetText(u"ON");
  mRightLabel->SetText(u"OFF");
}

void CToggleSwitch::ApplyProperties(const PropertyList& Properties) {
  CControl::ApplyProperties(Properties);
  ApplySwitchPictures(Properties);
  mLabels = Properties.Get(Prop::LabelMode).value_or(ToggleLabels::OnOff);
  ShowLabels();
  RefreshVisualState();
}

void CToggleSwitch::ApplySwitchPictures(const PropertyList& Properties) {
  // A style with artwork of its own gets none of the default mixed in.
  if (const auto Picture = Properties.Get(Prop::OnImage)) mOnImage = {.Normal = *Picture};
  if (const auto Picture = Properties.Get(Prop::OffImage)) mOffImage = {.Normal = *Picture};
  Properties.Read(Prop::FocusOnImage, mOnImage.Focus);
  Properties.Read(Prop::FocusOffImage, mOffImage.Focus);
  Properties.Read(Prop::DisabledOnImage, mOnImage.Disabled);
  Properties.Read(Prop::DisabledOffImage, mOffImage.Disabled);
  Properties.Read(Prop::HoverOnImage, mOnImage.Hover);
  Properties.Read(Prop::HoverOffImage, mOffImage.Hover);
  Properties.Read(Prop::HoverFocusOnImage, mOnImage.HoverFocus);
  Properties.Read(Prop::HoverFocusOffImage, mOffImage.HoverFocus);
}

void CToggleSwitch::ShowLabels() {
  const bool IsPwmDc = mLabels == ToggleLabels::PwmDc;
  const std::u16string Left = IsPwmDc ? u"PWM" : GetHiiStringOr(Str::SwitchOn, u"On");
  const std::u16string Right = IsPwmDc ? u"DC" : GetHiiStringOr(Str::SwitchOff, u"Off");
  if (mLeftLabel->GetText() != Left) mLeftLabel->SetText(Left);
  if (mRightLabel->GetText() != Right) mRightLabel->SetText(Right);
  for (CTextElement* Label : {mLeftLabel, mRightLabel}) Label->GetView()->SetVisible(mLabels != ToggleLabels::None);
}

void CToggleSwitch::SetValue(ControlValue Value) {
  CControl::SetValue(std::move(Value));
  // Values are given again after a change of the language, and the labels follow it.
  ShowLabels();
  if (GetValue()) mOn = GetValue().Number() != 0;
  RefreshVisualState();
}

void CToggleSwitch::RefreshVisualState() {
  const Look Which = GetLook();
  // Some picture must always be shown anew: the last one may be of the other position.
  const PerLook<ImageRef>& Pictures = mOn ? mOnImage : mOffImage;
  const ImageRef& Fallback = Which == Look::HoverFocus && Pictures.Focus ? Pictures.Focus : Pictures.Normal;
  ShowImage(mImageView, Pictures[Which] ? Pictures[Which] : Fallback);
  for (CTextElement* Label : {mLeftLabel, mRightLabel}) ShowTextColour(Label, Which);
}

void CToggleSwitch::Activate() {
  if (GetView()->IsInteractive()) Report(CONTROL_EVENT_ACTIVATE, !mOn);
}

void CToggleSwitch::OnClick(const PointerEvent& Event) {
  const int32_t Middle = GetView()->GetWidth() / 2;
  if (IsEnabled() && (mOn ? Event.X > Middle : Event.X < Middle)) Activate();
}

void CToggleSwitch::OnWidthChanged() {
  CControl::OnWidthChanged();
  const int32_t Width = ContentView->GetWidth();
  mImageView->SetWidth(Width);
  mLeftLabel->GetView()->SetWidth(Width / 2);
  mRightLabel->GetView()->SetWidth(Width / 2);
  mRightLabel->GetView()->SetX(Width / 2);
}

void CToggleSwitch::OnHeightChanged() {
  CControl::OnHeightChanged();
  for (CView* View : {mImageView, mLeftLabel->GetView(), mRightLabel->GetView()})
    View->SetHeight(ContentView->GetHeight());
}
