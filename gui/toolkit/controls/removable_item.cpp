#include "gui/toolkit/controls/removable_item.h"

#include "gui/toolkit/controls/row_spot.h"
#include "platform/uefi/devices/console.h"

namespace {

// The item that had the focus last stays marked, faintly.
constexpr uint8_t CurrentAlpha = 100;

}  // namespace

CRemovableItem::CRemovableItem(CView* Parent) : CButton(Parent), mDeleteView(CView::Create(ContentView)) {
  mDeleteView->SetVisible(false);
  mDeleteView->SetSize(RowSpot::ImageSize, RowSpot::ImageSize);
  mDeleteView->SetMarginX(RowSpot::EdgeGap);
  mDeleteView->SetHorizontalAlignment(Alignment::End);
  mDeleteView->SetVerticalAlignment(Alignment::Centre);
}

void CRemovableItem::ApplyProperties(const PropertyList& Properties) {
  CButton::ApplyProperties(Properties);
  Properties.Read(Prop::DeleteImage, mDeleteImage);
  Properties.Read(Prop::HoverDeleteImage, mHoverDeleteImage);
  CurrentTextColour = TextColour.Focus;
  Icon.HoverFocus = Icon.Hover;
}

void CRemovableItem::RefreshVisualState() {
  CButton::RefreshVisualState();
  const Look Which = GetLook();
  mTextBox->SetAlpha(Which == Look::Normal && SyncCurrentFlag() ? CurrentAlpha : Gfx::OpaqueAlpha);

  const bool ShowsCross = (Which == Look::Hover || Which == Look::HoverFocus) && mDeleteImage && mHoverDeleteImage;
  if (ShowsCross) ShowImage(mDeleteView, mPointerOnSpot ? mHoverDeleteImage : mDeleteImage);
  if (ShowsCross != mDeleteView->IsVisible()) mDeleteView->SetVisible(ShowsCross);
}

void CRemovableItem::Send(REMOVABLE_ACTION Action) {
  if (IsEnabled()) ReportIfInteractive(CONTROL_EVENT_ACTIVATE, uint8_t{Action});
}

bool CRemovableItem::IsOnDeleteSpot(const PointerEvent& Event) const {
  return RowSpot::IsClicked(Event, ContentView->GetWidth(), ContentView->GetHeight());
}

void CRemovableItem::OnClick(const PointerEvent& Event) {
  if (IsOnDeleteSpot(Event)) Send(REMOVABLE_DELETE);
}

void CRemovableItem::OnThirdButtonDown(const PointerEvent& Event) {
  if (!IsOnDeleteSpot(Event)) Send(REMOVABLE_SECONDARY);
}

void CRemovableItem::OnPointerEnter(const PointerEvent& Event) {
  const bool OnSpot = RowSpot::IsHovered(Event, ContentView->GetWidth(), ContentView->GetHeight());
  if (std::exchange(mPointerOnSpot, OnSpot) != OnSpot && mHovered) RefreshVisualState();
  CButton::OnPointerEnter(Event);
}

bool CRemovableItem::OnKey(InputAction Action) {
  if (Action == InputAction::Enter) return true;
  const uint16_t ScanCode = GetLastScanCode();
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): Enter does not activate an item, as it does a button.
  if (ScanCode != SCAN_F4 && ScanCode != SCAN_DELETE) return CControl::OnKey(Action);
  Send(ScanCode == SCAN_F4 ? REMOVABLE_SECONDARY : REMOVABLE_DELETE);
  return true;
}

void CRemovableItem::OnFocusLost() {
  mPointerOnSpot = false;
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): an item does not report its focus, as a button does.
  CReactiveControl::OnFocusLost();
}
