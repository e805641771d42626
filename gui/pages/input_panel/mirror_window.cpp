#include "gui/pages/input_panel/mirror_window.h"

#include <algorithm>
#include <cstring>

#include "gui/toolkit/render/screen.h"
#include "platform/protocols/input_panel.h"
#include "platform/uefi/pool.h"

namespace {

constexpr uint32_t OpaqueAlpha = 0xFF000000;

void SetIfDifferent(int32_t Now, int32_t Wanted, auto Setter) {
  if (Now != Wanted) Setter(Wanted);
}

}  // namespace

CMirrorWindow::CMirrorWindow(CView* Parent, INPUT_PANEL_PROTOCOL& Panel)
    : CControl(Parent), mPanel(Panel), mImageView(CView::Create(ContentView)) {
  SetClassName(ClassName);
  SetInsets(0, 0);
  CView* View = GetView();
  View->SetExcludeFromLayout(true);
  View->SetBackgroundColour(Theme::InputPanelFrame);
  View->SetInteractive(true);
  View->SetHitTarget(true);
  mImageView->SetBackgroundColour(Theme::InputPanelBackground);
  mImageView->SetInteractive(true);
  mImageView->SetHitTarget(true);
  mImageView->SetPosition(Border, mTitleBarHeight);
}

void CMirrorWindow::Refresh(bool Read, ByteSpan Pixels) {
  uint32_t Top = 0, Left = 0, Width = 0, Height = 0;
  mPanel.GetPosition(&mPanel, 0, &Top, &Left);
  mPanel.GetSize(&mPanel, &Width, &Height);
  if (Height != 0) mTitleBarHeight = static_cast<int32_t>(Height / 5);
  mImageView->SetY(mTitleBarHeight);

  CView* View = GetView();
  const auto X = static_cast<int32_t>(Left) - GetInsetX() - Border;
  const auto Y = static_cast<int32_t>(Top) - GetInsetY() - mTitleBarHeight;
  SetIfDifferent(View->GetX(), X, [&](int32_t Value) { View->SetX(Value); });
  SetIfDifferent(View->GetY(), Y, [&](int32_t Value) { View->SetY(Value); });
  SetIfDifferent(View->GetWidth(), static_cast<int32_t>(Width) + 2 * GetInsetX() + 2 * Border,
                 [&](int32_t Value) { View->SetWidth(Value); });
  SetIfDifferent(View->GetHeight(), mTitleBarHeight + 2 * GetInsetY() + Border + static_cast<int32_t>(Height),
                 [&](int32_t Value) { View->SetHeight(Value); });

  if (!Read) return ShowPixels(Pixels);
  const size_t Size = size_t{Width} * Height * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL);
  PoolBuffer Given = PoolBuffer::Allocate(Size);
  if (!Given) return;
  // The buffer goes to the panel, and what the pointer holds afterwards comes back to us: ours, or one of the panel's.
  auto* Handed = reinterpret_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(Given.Release());
  mPanel.ReadPixels(&mPanel, &Handed);
  const PoolBuffer Returned = PoolBuffer::Adopt(Handed, Handed ? Size : 0);
  ShowPixels(Returned.Span());
}

// The panel leaves the alpha channel as a display's output does: unused, and usually 0.
void CMirrorWindow::ShowPixels(ByteSpan Pixels) {
  const size_t Expected = size_t(mImageView->GetWidth()) * mImageView->GetHeight() * sizeof(uint32_t);
  if (Pixels.empty() || Pixels.size() != Expected) return;
  PoolBuffer Opaque = PoolBuffer::Copy(Pixels);
  if (!Opaque) return;
  for (size_t Offset = 0; Offset < Opaque.size(); Offset += sizeof(uint32_t)) {
    uint32_t Pixel;
    std::memcpy(&Pixel, Opaque.data() + Offset, sizeof(Pixel));
    Pixel |= OpaqueAlpha;
    std::memcpy(Opaque.data() + Offset, &Pixel, sizeof(Pixel));
  }
  mImageView->SetDrawImage(true);
  mImageView->SetImageFromPixels(Opaque.Span(), INPUT_PANEL_PROTOCOL::Guid);
}

void CMirrorWindow::OnPointerDown(const PointerEvent& Event) {
  DragMoveEnabled = mOnFrame;
  CDraggableElement::OnPointerDown(Event);
  mPressed = true;
}

void CMirrorWindow::OnPointerUp(const PointerEvent& Event) {
  CDraggableElement::OnPointerUp(Event);
  mPressed = false;
  KeepOnScreen();
  mPanel.SetPosition(&mPanel, 0, static_cast<uint32_t>(ContentView->GetAbsY() + mTitleBarHeight),
                     static_cast<uint32_t>(ContentView->GetAbsX() + Border));
  mOnFrame = false;
  DragMoveEnabled = false;
}

void CMirrorWindow::KeepOnScreen() {
  if (gScreenWidth <= 0 || gScreenHeight <= 0) return;
  CView* View = GetView();
  const auto Clamp = [](int32_t Place, int32_t Length, int32_t Screen) {
    if (Place < 0) return 0;
    return Place + Length > Screen ? Screen - Length : Place;
  };
  View->SetPosition(Clamp(View->GetX(), View->GetWidth(), gScreenWidth),
                    Clamp(View->GetY(), View->GetHeight(), gScreenHeight));
}

void CMirrorWindow::OnPointerEnter(const PointerEvent& Event) { mOnFrame = Event.Hit == GetView(); }

void CMirrorWindow::OnPointerLeave(const PointerEvent& Event) { mOnFrame = Event.Hit != GetView(); }

void CMirrorWindow::OnWidthChanged() {
  ContentView->SetWidth(GetView()->GetWidth() - 2 * GetInsetX());
  mImageView->SetWidth(ContentView->GetWidth() - 2 * Border);
}

void CMirrorWindow::OnHeightChanged() {
  ContentView->SetHeight(GetView()->GetHeight() - 2 * GetInsetY());
  mImageView->SetHeight(ContentView->GetHeight() - mTitleBarHeight - Border);
}
