#include "board/keypad/keypad.h"

#include <algorithm>
#include <deque>
#include <optional>

#include "board/common/keypad_keys.h"
#include "board/keypad/keypad_layout.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"

namespace Board {
namespace {

// Where the keypad shows until the user moves it: at the right of setup's page area, above the help line, which
// explains the field being typed into; or at the top of the page area when the field, which was just clicked, lies
// behind that. The edges are those of the 1024 x 768 design screen, scaled to the real one.
constexpr uint32_t DesignWidth = 1024, DesignHeight = 768;
constexpr uint32_t PageAreaTop = 136, PageAreaRight = 840;
constexpr uint32_t HelpLineTop = 592;
constexpr uint32_t Margin = 8;
constexpr uint32_t TitleBarShare = 5;  // The setup's window around the keypad puts a title bar of a fifth above it.

struct Keypad {
  EFI_GRAPHICS_OUTPUT_PROTOCOL* Output = nullptr;
  GUI_POINTER_PROTOCOL* Pointer = nullptr;
  bool Started = false;
  bool Placed = false;
  bool Moved = false;  // By the user; it then stays where it was put.
  InputPanelLayout Mode = InputPanelLayout::Digits;
  KeypadLayout Layout = MakeKeypadLayout(InputPanelLayout::Digits);
  uint32_t Top = 0, Left = 0;
  std::optional<size_t> Pressed;
  std::deque<char16_t> Typed;
};

Keypad gKeypad;
INPUT_PANEL_PROTOCOL gPanel;

size_t PixelCount() { return size_t{gKeypad.Layout.Width} * gKeypad.Layout.Height; }

// Nothing when the keypad does not fit in front of the edge.
uint32_t Before(uint32_t Edge, uint32_t Size) { return Edge > Size + Margin ? Edge - Size - Margin : 0; }

// The setup's pointer tells where the keypad is; the device itself tells where the click was that opened it.
std::optional<int32_t> PointerRow() {
  auto* Pointer = LocateProtocol<GUI_POINTER_PROTOCOL>();
  int32_t X = 0, Y = 0, Z = 0;
  if (!Pointer || EFI_ERROR(Pointer->GetPosition(Pointer, &X, &Y, &Z))) return std::nullopt;
  return Y;
}

void PlaceOnScreen() {
  if (gKeypad.Placed || !gKeypad.Output || !gKeypad.Output->Mode || !gKeypad.Output->Mode->Info) return;
  const auto& Info = *gKeypad.Output->Mode->Info;
  const uint32_t Height = gKeypad.Layout.Height;
  gKeypad.Left = Before(Info.HorizontalResolution * PageAreaRight / DesignWidth, gKeypad.Layout.Width);
  gKeypad.Top = Before(Info.VerticalResolution * HelpLineTop / DesignHeight, Height);
  const uint32_t TitleBarTop = gKeypad.Top - std::min(gKeypad.Top, Height / TitleBarShare);
  if (const auto Row = PointerRow(); Row && *Row + int32_t(Margin) >= int32_t(TitleBarTop)) {
    gKeypad.Top = Info.VerticalResolution * PageAreaTop / DesignHeight + Margin + Height / TitleBarShare;
  }
  gKeypad.Placed = true;
}

// A wider layout must not reach past the screen's edges.
void KeepOnScreen() {
  if (!gKeypad.Output || !gKeypad.Output->Mode || !gKeypad.Output->Mode->Info) return;
  const auto& Info = *gKeypad.Output->Mode->Info;
  if (gKeypad.Left + gKeypad.Layout.Width > Info.HorizontalResolution)
    gKeypad.Left =
        Info.HorizontalResolution > gKeypad.Layout.Width ? Info.HorizontalResolution - gKeypad.Layout.Width : 0;
  if (gKeypad.Top + gKeypad.Layout.Height > Info.VerticalResolution)
    gKeypad.Top = Info.VerticalResolution > gKeypad.Layout.Height ? Info.VerticalResolution - gKeypad.Layout.Height : 0;
}

void Draw() {
  if (!gPanel.Visible || !gKeypad.Output) return;
  std::vector<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> Pixels(PixelCount());
  DrawKeypad(gKeypad.Layout, gKeypad.Pressed, Pixels);
  gKeypad.Output->Blt(gKeypad.Output, Pixels.data(), EfiBltBufferToVideo, 0, 0, gKeypad.Left, gKeypad.Top,
                      gKeypad.Layout.Width, gKeypad.Layout.Height, 0);
}

void Release() {
  if (!gKeypad.Pressed) return;
  gKeypad.Pressed.reset();
  Draw();
}

EFI_STATUS EFIAPI Start(INPUT_PANEL_PROTOCOL*) {
  gKeypad.Started = true;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Stop(INPUT_PANEL_PROTOCOL*) {
  gKeypad.Started = false;
  gPanel.Visible = 0;
  gKeypad.Pressed.reset();
  gKeypad.Typed.clear();
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Show(INPUT_PANEL_PROTOCOL*) {
  if (!gKeypad.Started) return EFI_NOT_STARTED;
  if (!gKeypad.Moved) gKeypad.Placed = false;  // Away from the field that is being typed into now.
  PlaceOnScreen();
  gPanel.Visible = 1;
  Draw();
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Hide(INPUT_PANEL_PROTOCOL*) {
  if (!gPanel.Visible) return EFI_SUCCESS;
  gPanel.Visible = 0;
  gKeypad.Pressed.reset();
  // A picture of nothing takes the keypad off the screen.
  if (gKeypad.Output) gKeypad.Output->Blt(gKeypad.Output, nullptr, EfiBltBufferToVideo, 0, 0, 0, 0, 0, 0, 0);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetMode(INPUT_PANEL_PROTOCOL*, InputPanelLayout Mode) {
  if (Mode != InputPanelLayout::None && Mode != InputPanelLayout::Digits && Mode != InputPanelLayout::Keyboard)
    return EFI_UNSUPPORTED;
  if (Mode == gKeypad.Mode) return EFI_SUCCESS;
  gKeypad.Mode = Mode;
  gKeypad.Layout = MakeKeypadLayout(Mode);
  gKeypad.Pressed.reset();
  if (gKeypad.Placed) KeepOnScreen();
  Draw();
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetSize(INPUT_PANEL_PROTOCOL*, uint32_t* Width, uint32_t* Height) {
  if (!Width || !Height) return EFI_INVALID_PARAMETER;
  *Width = gKeypad.Layout.Width;
  *Height = gKeypad.Layout.Height;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetPosition(INPUT_PANEL_PROTOCOL*, uint32_t, uint32_t Top, uint32_t Left) {
  gKeypad.Top = Top;
  gKeypad.Left = Left;
  gKeypad.Placed = gKeypad.Moved = true;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetPosition(INPUT_PANEL_PROTOCOL*, uint32_t, uint32_t* Top, uint32_t* Left) {
  if (!Top || !Left) return EFI_INVALID_PARAMETER;
  PlaceOnScreen();
  *Top = gKeypad.Top;
  *Left = gKeypad.Left;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetPointer(INPUT_PANEL_PROTOCOL*, GUI_POINTER_PROTOCOL* Pointer) {
  gKeypad.Pointer = Pointer;
  if (!Pointer) Release();
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetGraphicsOutput(INPUT_PANEL_PROTOCOL*, EFI_GRAPHICS_OUTPUT_PROTOCOL* Output, size_t Count) {
  gKeypad.Output = Count ? Output : nullptr;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ReadPixels(INPUT_PANEL_PROTOCOL*, EFI_GRAPHICS_OUTPUT_BLT_PIXEL** Pixels) {
  if (!Pixels || !*Pixels) return EFI_INVALID_PARAMETER;
  DrawKeypad(gKeypad.Layout, gKeypad.Pressed, {*Pixels, PixelCount()});
  return EFI_SUCCESS;
}

// A key types when the button is let go over the key that it went down on.
void FollowPointer() {
  GUI_POINTER_PROTOCOL* Pointer = gKeypad.Pointer;
  if (!gKeypad.Started || !gPanel.Visible || !Pointer) return Release();
  int32_t X = 0, Y = 0, Z = 0;
  PointerButton Button = PointerButton::None;
  if (EFI_ERROR(Pointer->GetPosition(Pointer, &X, &Y, &Z)) || EFI_ERROR(Pointer->GetButton(Pointer, &Button)))
    return Release();
  const auto Under = FindKeypadKey(gKeypad.Layout, X - int32_t(gKeypad.Left), Y - int32_t(gKeypad.Top));
  if (Button == PointerButton::Left) {
    if (!gKeypad.Pressed && Under) {
      gKeypad.Pressed = Under;
      Draw();
    }
    return;
  }
  if (gKeypad.Pressed && gKeypad.Pressed == Under) gKeypad.Typed.push_back(gKeypad.Layout.Keys[*Under].Character);
  Release();
}

EFI_STATUS EFIAPI ReadKey(KEY_RECORD* Key) {
  if (!Key) return EFI_INVALID_PARAMETER;
  FollowPointer();
  if (gKeypad.Typed.empty()) return EFI_NOT_READY;
  *Key =
      KEY_RECORD{.ScanCode = SCAN_NULL, .UnicodeChar = gKeypad.Typed.front(), .KeyShiftState = EFI_SHIFT_STATE_VALID};
  gKeypad.Typed.pop_front();
  return EFI_SUCCESS;
}

KEYPAD_KEYS_PROTOCOL gKeys{ReadKey};

}  // namespace

EFI_STATUS KeypadEntry(EFI_HANDLE Image, EFI_SYSTEM_TABLE*) {
  gPanel = {.Start = Start,
            .Show = Show,
            .Hide = Hide,
            .SetMode = SetMode,
            .GetSize = GetSize,
            .SetPosition = SetPosition,
            .GetPosition = GetPosition,
            .SetPointer = SetPointer,
            .Visible = 0,
            .Stop = Stop,
            .SetGraphicsOutput = SetGraphicsOutput,
            .ReadPixels = ReadPixels};
  return gBS->InstallMultipleProtocolInterfaces(&Image, &INPUT_PANEL_PROTOCOL::Guid, &gPanel,
                                                &KEYPAD_KEYS_PROTOCOL::Guid, &gKeys, nullptr);
}

}  // namespace Board
