#include "gui/toolkit/controls/removable_item.h"

#include <algorithm>

#include "gui/toolkit/controls/row_spot.h"
#include "gui/toolkit/render/screen.h"
#include "gui/toolkit/text/text_element.h"
#include "gui/toolkit/values/value_converter.h"
#include "platform/uefi/console.h"

namespace {

// An item with an icon: the first of the two starts at the lead, the second at the gap beyond the first one's width.
constexpr int32_t IconLead = 2;
constexpr int32_t IconGap = 5;
constexpr int32_t IconExtraWidth = 9;

// The item that had the focus last stays marked, faintly.
constexpr uint8_t CurrentColourAlpha = 0x14;
constexpr uint8_t CurrentImageAlpha = 100;

}  // namespace

CRemovableItem::CRemovableItem(CView* Parent)
    : CReactiveControl(Parent),
      mIconView(CView::Create(ContentView)),
      mBackground(CView::Create(ContentView)),
      mLabel(Create<CTextElement>(mBackground)),
      mDeleteView(CView::Create(ContentView)) {
  GetView()->SetInteractive(true);
  mLabel->FontSize = ScaleY(Theme::ControlFontSize);
  mLabel->GetView()->SetForegroundColour(TextColour.Normal);
  mLabel->GetView()->SetFitBoth(true);
  mLabel->GetView()->SetFitHeight(true);
  mDeleteView->SetSize(RowSpot::ImageSize, RowSpot::ImageSize);
  mDeleteView->SetVisible(false);
}

void CRemovableItem::ApplyProperties(const PropertyList& Properties) {
  CControl::ApplyProperties(Properties);
  CView* Label = mLabel->GetView();
  Properties.Apply(Prop::AlignX, Label, &CView::SetHorizontalAlignment);
  Properties.Apply(Prop::AlignY, Label, &CView::SetVerticalAlignment);
  Properties.Apply(Prop::FitHeight, Label, &CView::SetFitHeight);
  Properties.Apply(Prop::FitBoth, Label, &CView::SetFitBoth);
  Properties.Apply(Prop::TextX, Label, &CView::SetX);
  Properties.Apply(Prop::TextWidth, GetView(), &CView::SetWidth);
  if (const auto Size = Properties.Get(Prop::IconSize)) mIconView->SetSize(*Size, *Size);
  Properties.Read(Prop::FitToText, mFitToText);
  Properties.Read(Prop::TextWidth, mLabelWidth);
  Properties.Read(Prop::IconPlace, mIconPlacement);
  Properties.Read(Prop::FocusTextBackground, mFocusLabelBackground);
  Properties.Read(Prop::DeleteImage, mDeleteImage);
  Properties.Read(Prop::HoverDeleteImage, mHoverDeleteImage);
  Properties.Read(Prop::TextBackground, mLabelBackground);
  ApplyFont(mLabel);
  Label->SetSize(GetView()->GetWidth(), GetView()->GetHeight());
  RefreshVisualState();
}

void CRemovableItem::SetValue(ControlValue Value) {
  CControl::SetValue(std::move(Value));
  if (!GetValue()) return;
  const std::u16string Text = CValueConverter::ValueToText(GetValue(), GetValueType()).value_or(u"");
  mFitToText ? FitToText(Text) : mLabel->SetText(Text);
}

bool CRemovableItem::ShowsIcon() const {
  return (mIconPlacement == IconPlacement::BeforeText || mIconPlacement == IconPlacement::AfterText) &&
         std::ranges::any_of(AllLooks, [this](Look Which) { return static_cast<bool>(Icon[Which]); });
}

void CRemovableItem::FitToText(std::u16string_view Text) {
  CView* View = GetView();
  CView* Label = mLabel->GetView();
  mBackground->SetWidth(mLabelWidth);
  Label->SetWidth(mLabelWidth);
  mLabel->SetText(Text);
  if (!ShowsIcon()) return View->SetWidth(Label->GetWidth());

  View->SetWidth(Label->GetWidth() + mIconView->GetWidth() + IconExtraWidth);
  CView* First = mIconPlacement == IconPlacement::BeforeText ? mIconView : Label;
  CView* Second = First == Label ? mIconView : Label;
  First->SetX(IconLead);
  Second->SetX(First->GetWidth() + IconGap);
  Label->SetY(View->GetHeight() / 2 - Label->GetHeight() / 2);
  if (mIconView->GetHeight() < View->GetHeight()) mIconView->SetY(View->GetHeight() / 2 - mIconView->GetHeight() / 2);
}

void CRemovableItem::OnWidthChanged() {
  CControl::OnWidthChanged();
  mBackground->SetWidth(ContentView->GetWidth());
  PlaceDeleteImage();
}

void CRemovableItem::OnHeightChanged() {
  CControl::OnHeightChanged();
  mBackground->SetHeight(ContentView->GetHeight());
  PlaceDeleteImage();
}

void CRemovableItem::PlaceDeleteImage() {
  mDeleteView->SetPosition(RowSpot::ImageX(ContentView->GetWidth(), mDeleteView->GetWidth()),
                           ContentView->GetHeight() / 2 - mDeleteView->GetHeight() / 2);
}

void CRemovableItem::RefreshVisualState() {
  const bool OnlyCurrent = GetLook() == Look::Normal && IsCurrent();
  const Look Which = OnlyCurrent ? Look::Focus : GetLook();
  ShowBackgroundOf(Which, OnlyCurrent);
  ShowTextColour(mLabel, Which);
  if (ShowsIcon()) ShowImage(mIconView, Icon[Which == Look::HoverFocus ? Look::Hover : Which]);

  const bool UnderPointer = Which == Look::Hover || Which == Look::HoverFocus;
  const bool ShowsCross = UnderPointer && mDeleteImage && mHoverDeleteImage;
  if (ShowsCross) ShowImage(mDeleteView, mPointerOnSpot ? mHoverDeleteImage : mDeleteImage);
  if (ShowsCross != mDeleteView->IsVisible()) mDeleteView->SetVisible(ShowsCross);

  if (Which == Look::Disabled) return;
  const bool Marked = (Which == Look::Focus || Which == Look::HoverFocus) && mFocusLabelBackground;
  mLabel->GetView()->SetBackgroundColour(Marked ? mFocusLabelBackground : mLabelBackground);
}

void CRemovableItem::ShowBackgroundOf(Look Which, bool OnlyCurrent) {
  mBackground->SetAlpha(OnlyCurrent ? CurrentImageAlpha : Gfx::OpaqueAlpha);
  if (Image[Which]) return ShowImage(mBackground, Image[Which]);
  if (Which == Look::Normal) mBackground->SetDrawImage(false);
  if (OnlyCurrent && BackgroundColour.Focus) {
    GetView()->SetBackgroundColour(Theme::WithAlpha(BackgroundColour.Focus, CurrentColourAlpha));
  } else {
    ShowBackground(Which);
  }
}

void CRemovableItem::Activate() {
  const Ref Self = this;
  ReportIfInteractive(CONTROL_EVENT_ACTIVATE, uint8_t{REMOVABLE_SECONDARY});
  RefreshVisualState();
}

bool CRemovableItem::IsOnDeleteSpot(const PointerEvent& Event) const {
  return RowSpot::IsClicked(Event, ContentView->GetWidth(), ContentView->GetHeight());
}

void CRemovableItem::OnClick(const PointerEvent& Event) {
  if (IsEnabled() && IsOnDeleteSpot(Event)) ReportIfInteractive(CONTROL_EVENT_ACTIVATE, uint8_t{REMOVABLE_DELETE});
}

void CRemovableItem::OnThirdButtonDown(const PointerEvent& Event) {
  if (IsEnabled() && !IsOnDeleteSpot(Event)) Activate();
}

void CRemovableItem::OnPointerEnter(const PointerEvent& Event) {
  if (!IsEnabled()) return;
  const bool OnSpot = RowSpot::IsHovered(Event, ContentView->GetWidth(), ContentView->GetHeight());
  if (std::exchange(mPointerOnSpot, OnSpot) != OnSpot && mHovered) RefreshVisualState();
  CReactiveControl::OnPointerEnter(Event);
}

void CRemovableItem::OnHoverChanged(const PointerEvent& Event) {
  mPointerOnSpot &= mHovered;
  PassHoverToParent(Event);
}

bool CRemovableItem::OnKey(InputAction Action) {
  if (Action == InputAction::Enter) return true;
  const uint16_t ScanCode = GetLastScanCode();
  if (ScanCode != SCAN_F4 && ScanCode != SCAN_DELETE) return CControl::OnKey(Action);
  const uint8_t Choice = ScanCode == SCAN_F4 ? REMOVABLE_SECONDARY : REMOVABLE_DELETE;
  if (IsEnabled()) ReportIfInteractive(CONTROL_EVENT_ACTIVATE, Choice);
  return true;
}

void CRemovableItem::OnFocusLost() {
  mPointerOnSpot = false;
  CReactiveControl::OnFocusLost();
}
