#include "board/keypad/keypad.h"

#include <deque>

#include "board/common/keypad_keys.h"
#include "board/keypad/keypad_layout.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"

namespace Board {
namespace {

// Where the keypad first shows, from the screen's left and bottom edges: clear of the value fields and of the buttons
// of the setup's dialogs.
constexpr uint32_t LeftMargin = 16;
constexpr uint32_t BottomMargin = 56;

struct Keypad {
  EFI_GRAPHICS_OUTPUT_PROTOCOL* Output = nullptr;
  GUI_POINTER_PROTOCOL* Pointer = nullptr;
  bool Started = false;
  bool Placed = false;
  InputPanelLayout Mode = InputPanelLayout::Digits;
  KeypadLayout Layout = MakeKeypadLayout(InputPanelLayout::Digits);
  uint32_t Top = 0, Left = 0;
  std::optional<size_t> Pressed;
  std::deque<char16_t> Typed;
};

Keypad gKeypad;
INPUT_PANEL_PROTOCOL gPanel;

size_t PixelCount() { return size_t{gKeypad.Layout.Width} * gKeypad.Layout.Height; }

// The first time it is shown, the keypad goes near the screen's lower left corner.
void PlaceOnScreen() {
  if (gKeypad.Placed || !gKeypad.Output || !gKeypad.Output->Mode || !gKeypad.Output->Mode->Info) return;
  const auto& Info = *gKeypad.Output->Mode->Info;
  const uint32_t Width = gKeypad.Layout.Width, Height = gKeypad.Layout.Height;
  gKeypad.Left = Info.HorizontalResolution > Width + LeftMargin ? LeftMargin : 0;
  gKeypad.Top = Info.VerticalResolution > Height + BottomMargin ? Info.VerticalResolution - Height - BottomMargin : 0;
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
  gKeypad.Placed = true;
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
