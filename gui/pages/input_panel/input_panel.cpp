#include "gui/pages/input_panel/input_panel.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "gui/pages/input_panel/mirror_window.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/toolkit/controls/page_services.h"
#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/views/root_element.h"
#include "platform/protocols/input_panel.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"

namespace {

using Pixel = EFI_GRAPHICS_OUTPUT_BLT_PIXEL;

INPUT_PANEL_PROTOCOL* gInputPanel;
EFI_GRAPHICS_OUTPUT_PROTOCOL* gRealOutput;
GUI_POINTER_PROTOCOL* gRealPointer;
EFI_GRAPHICS_OUTPUT_PROTOCOL gInputPanelGop;
GUI_POINTER_PROTOCOL gInputPanelPointer;
// Made anew in each run of setup, since the root view is.
Weak<CMirrorWindow> gMirrorWindow;
bool gInputPanelShownByEdit = false;
bool gInputPanelShownByToggle = false;
bool gInputPanelPutAway = false;  // By a page that has no use for it; the next page shows it again.

struct PanelArea {
  int32_t Top = 0, Left = 0, Width = 0, Height = 0;

  // The edges do not count.
  bool Contains(int32_t X, int32_t Y) const { return Left < X && X < Left + Width && Top < Y && Y < Top + Height; }
};

PanelArea ReadPanelArea() {
  uint32_t Top = 0, Left = 0, Width = 0, Height = 0;
  gInputPanel->GetPosition(gInputPanel, 0, &Top, &Left);
  gInputPanel->GetSize(gInputPanel, &Width, &Height);
  return {static_cast<int32_t>(Top), static_cast<int32_t>(Left), static_cast<int32_t>(Width),
          static_cast<int32_t>(Height)};
}

bool IsDragging() { return gMirrorWindow && gMirrorWindow->DragMoveEnabled; }

// The proxies. The panel calls them with the proxy as This; the real protocols get their own.

EFI_STATUS EFIAPI QueryMode(EFI_GRAPHICS_OUTPUT_PROTOCOL*, uint32_t Mode, size_t* Size,
                            EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** Info) {
  return gRealOutput->QueryMode(gRealOutput, Mode, Size, Info);
}

EFI_STATUS EFIAPI SetMode(EFI_GRAPHICS_OUTPUT_PROTOCOL*, uint32_t Mode) {
  return gRealOutput->SetMode(gRealOutput, Mode);
}

EFI_STATUS EFIAPI InputPanelGetPointerState(GUI_POINTER_PROTOCOL*, int32_t* X, int32_t* Y, int32_t* Z);
EFI_STATUS EFIAPI InputPanelGetPointerEvent(GUI_POINTER_PROTOCOL*, PointerButton* Button);
EFI_STATUS EFIAPI InputPanelBlt(EFI_GRAPHICS_OUTPUT_PROTOCOL*, Pixel* Buffer,
                                EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation, size_t SourceX, size_t SourceY,
                                size_t DestinationX, size_t DestinationY, size_t Width, size_t Height, size_t Delta);

EFI_STATUS EFIAPI Poll(GUI_POINTER_PROTOCOL*, void* Report, void* Extra1, void* Extra2) {
  return gRealPointer->Poll(gRealPointer, Report, Extra1, Extra2);
}
EFI_STATUS EFIAPI SetRange(GUI_POINTER_PROTOCOL*, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
  return gRealPointer->SetRange(gRealPointer, Left, Top, Right, Bottom);
}
template <auto GUI_POINTER_PROTOCOL::*Entry>
EFI_STATUS EFIAPI Forward(GUI_POINTER_PROTOCOL*) {
  return gRealPointer->*Entry ? (gRealPointer->*Entry)(gRealPointer) : EFI_UNSUPPORTED;
}
EFI_STATUS EFIAPI SetPointerMode(GUI_POINTER_PROTOCOL*, PointerMode Mode) {
  return gRealPointer->SetMode(gRealPointer, Mode);
}
EFI_STATUS EFIAPI SetCursor(GUI_POINTER_PROTOCOL*, PointerCursor Cursor) {
  return gRealPointer->SetCursor(gRealPointer, Cursor);
}

// The entries after SetCursor stay empty: the panel has no business with them.
void FillProxies(EFI_GRAPHICS_OUTPUT_PROTOCOL& Output, GUI_POINTER_PROTOCOL& Pointer) {
  gRealOutput = &Output;
  gRealPointer = &Pointer;
  gInputPanelGop = {QueryMode, SetMode, InputPanelBlt, Output.Mode};
  gInputPanelPointer = GUI_POINTER_PROTOCOL{
      .Active = Pointer.Active,
      .Poll = Poll,
      .SetRange = SetRange,
      .Resume = Forward<&GUI_POINTER_PROTOCOL::Resume>,
      .Suspend = Forward<&GUI_POINTER_PROTOCOL::Suspend>,
      .Unused6 = Pointer.Unused6,
      .GetPosition = InputPanelGetPointerState,
      .Unused8 = Pointer.Unused8,
      .SetMode = SetPointerMode,
      .GetButton = InputPanelGetPointerEvent,
      .Unused11To12 = {Pointer.Unused11To12[0], Pointer.Unused11To12[1]},
      .Stop = Forward<&GUI_POINTER_PROTOCOL::Stop>,
      .Unused14To16 = {Pointer.Unused14To16[0], Pointer.Unused14To16[1], Pointer.Unused14To16[2]},
      .SetCursor = SetCursor,
      .Unused18To19 = {Pointer.Unused18To19[0], Pointer.Unused18To19[1]},
  };
}

// The panel is the setup's for one run, like its output and its pointer.
void ForgetInputPanel() {
  if (!gInputPanel) return;
  gInputPanel->Hide(gInputPanel);
  gInputPanel->Stop(gInputPanel);
  gInputPanel->SetGraphicsOutput(gInputPanel, nullptr, 0);
  gInputPanel->SetPointer(gInputPanel, nullptr);
  gInputPanel = nullptr;
  gInputPanelShownByEdit = gInputPanelShownByToggle = gInputPanelPutAway = false;
}

EFI_STATUS ConnectInputPanel() {
  auto* Panel = LocateProtocol<INPUT_PANEL_PROTOCOL>();
  auto* Output = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  POINTER_ADAPTER* Source = CApplication::GetInstance().GetPointerSource();
  if (!Panel) return EFI_NOT_FOUND;
  if (!Output || !Source) return EFI_NOT_READY;
  gInputPanel = Panel;
  FillProxies(*Output, Source->Protocol);
  Source->IsForeignArea = InputPanelHitTest;
  AtSetupExit(ForgetInputPanel);
  Panel->SetPointer(Panel, &gInputPanelPointer);
  Panel->SetGraphicsOutput(Panel, &gInputPanelGop, 1);
  Panel->Start(Panel);
  return EFI_SUCCESS;
}

void MakeMirrorWindow() {
  CRootElement& Root = CRootElement::GetInstance();
  gMirrorWindow = Create<CMirrorWindow>(Root.GetView(), *gInputPanel);
  // The cursor stays above the window.
  Root.GetCursorView()->BringToFront();
}

CView* MirrorView() { return gMirrorWindow ? gMirrorWindow->GetView() : nullptr; }

void BringMirrorToFront() {
  if (CView* View = MirrorView()) View->BringToFront();
  CRootElement::GetInstance().GetCursorView()->BringToFront();
}

// The window's picture, as the panel's size. Nothing without one.
const Gfx::Bitmap* CurrentPicture() {
  CView* Image = gMirrorWindow ? gMirrorWindow->GetContentView() : nullptr;
  return Image ? Image->GetImage() : nullptr;
}

// A picture of the panel's size without any of the panel in it asks the page to be drawn again around it.
void AskPageToRepaint() {
  PAGE_NODE* Node = gCurrentPageTree.Get();
  while (Node && Node->LayoutType != LAYOUT_TYPE::ImageItem)
    Node = Node->Children.empty() ? nullptr : Node->Children.front().Get();
  if (Node) Node->Dirty = DIRTY_STATE;
  UpdateNodeWidgets(gCurrentPageTree);
}

// Copies Height rows of Width pixels between two pictures, clipped to both.
void CopyRect(const Pixel* Source, int32_t SourceStride, int32_t SourceX, int32_t SourceY, Pixel* Target,
              int32_t TargetStride, int32_t TargetRows, int32_t TargetX, int32_t TargetY, int32_t Width, int32_t Height,
              int32_t SourceRows) {
  for (int32_t Row = 0; Row < Height; ++Row) {
    const int32_t From = SourceY + Row, To = TargetY + Row;
    if (From < 0 || From >= SourceRows || To < 0 || To >= TargetRows) continue;
    for (int32_t Column = 0; Column < Width; ++Column) {
      const int32_t Read = SourceX + Column, Write = TargetX + Column;
      if (Read < 0 || Read >= SourceStride || Write < 0 || Write >= TargetStride) continue;
      Target[To * TargetStride + Write] = Source[From * SourceStride + Read];
    }
  }
}

void InputPanelDrawRect(const Pixel* Buffer, int32_t X, int32_t Y, int32_t Width, int32_t Height) {
  const PanelArea Area = ReadPanelArea();
  const size_t PictureSize = size_t(std::max(Area.Width, 0)) * std::max(Area.Height, 0) * sizeof(Pixel);
  if (Width == Area.Width && Height == Area.Height) {
    return gMirrorWindow->Refresh(false, {reinterpret_cast<const uint8_t*>(Buffer), PictureSize});
  }
  const Gfx::Bitmap* Current = CurrentPicture();
  if (!Current && !(gMirrorWindow && gMirrorWindow->GetContentView())) return;
  PoolBuffer Picture;
  if (Current && Current->Width() == Area.Width && Current->Height() == Area.Height) {
    Picture = PoolBuffer::Copy({reinterpret_cast<const uint8_t*>(Current->Row(0)), PictureSize});
  } else {
    Picture = PoolBuffer::Allocate(PictureSize);
    if (Picture) AskPageToRepaint();
  }
  if (!Picture) return;
  CopyRect(Buffer, Width, 0, 0, reinterpret_cast<Pixel*>(Picture.data()), Area.Width, Area.Height, X - Area.Left,
           Y - Area.Top, Width, Height, Height);
  gMirrorWindow->Refresh(false, Picture.Span());
}

void InputPanelReadRect(Pixel* Buffer, int32_t X, int32_t Y, int32_t Width, int32_t Height) {
  const Gfx::Bitmap* Current = CurrentPicture();
  if (!Current) return;
  const PanelArea Area = ReadPanelArea();
  CopyRect(reinterpret_cast<const Pixel*>(Current->Row(0)), Current->Width(), X - Area.Left, Y - Area.Top, Buffer,
           Width, Height, 0, 0, Width, Height, Current->Height());
}

EFI_STATUS EFIAPI InputPanelBlt(EFI_GRAPHICS_OUTPUT_PROTOCOL*, Pixel* Buffer,
                                EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation, size_t SourceX, size_t SourceY,
                                size_t DestinationX, size_t DestinationY, size_t Width, size_t Height, size_t) {
  CView* Window = MirrorView();
  if (!Window || !gMirrorWindow->GetContentView() || !gInputPanel) return EFI_NOT_FOUND;
  const auto Signed = [](size_t Value) { return static_cast<int32_t>(Value); };
  if (Operation == EfiBltVideoToBltBuffer) {
    if (Buffer) InputPanelReadRect(Buffer, Signed(SourceX), Signed(SourceY), Signed(Width), Signed(Height));
  } else if (Operation == EfiBltBufferToVideo && Buffer) {
    if (!Window->IsVisible()) Window->SetVisible(true);
    InputPanelDrawRect(Buffer, Signed(DestinationX), Signed(DestinationY), Signed(Width), Signed(Height));
  } else if (Operation == EfiBltBufferToVideo) {
    Window->SetVisible(false);
  }
  return EFI_SUCCESS;
}

// The position and the button reach the panel only while the pointer is on it and no drag is under way.
bool IsPointerOnPanel(int32_t& X, int32_t& Y, int32_t& Z) {
  if (!gInputPanel->Visible) return false;
  gRealPointer->GetPosition(gRealPointer, &X, &Y, &Z);
  return ReadPanelArea().Contains(X, Y) && !IsDragging();
}

EFI_STATUS EFIAPI InputPanelGetPointerState(GUI_POINTER_PROTOCOL*, int32_t* X, int32_t* Y, int32_t* Z) {
  if (!gInputPanel) return EFI_SUCCESS;
  if (!gInputPanel->Visible) return EFI_UNSUPPORTED;
  int32_t AtX = 0, AtY = 0, AtZ = 0;
  const bool OnPanel = IsPointerOnPanel(AtX, AtY, AtZ);
  if (X) *X = OnPanel ? AtX : 0;
  if (Y) *Y = OnPanel ? AtY : 0;
  if (Z) *Z = OnPanel ? AtZ : 0;
  return OnPanel ? EFI_SUCCESS : EFI_NOT_READY;
}

EFI_STATUS EFIAPI InputPanelGetPointerEvent(GUI_POINTER_PROTOCOL*, PointerButton* Button) {
  if (!gInputPanel) return EFI_SUCCESS;
  if (!gInputPanel->Visible) return EFI_UNSUPPORTED;
  int32_t X = 0, Y = 0, Z = 0;
  PointerButton Real = PointerButton::None;
  const bool OnPanel = IsPointerOnPanel(X, Y, Z);
  if (OnPanel) gRealPointer->GetButton(gRealPointer, &Real);
  if (Button) *Button = Real;
  return OnPanel ? EFI_SUCCESS : EFI_NOT_READY;
}

}  // namespace

EFI_STATUS EnsureInputPanel() {
  if (!gInputPanel) {
    if (const EFI_STATUS Status = ConnectInputPanel(); EFI_ERROR(Status)) return Status;
  }
  if (!gMirrorWindow) MakeMirrorWindow();
  if (MirrorView()) return EFI_SUCCESS;
  ForgetInputPanel();
  return EFI_NOT_FOUND;
}

void ShowInputPanel() {
  if (!gInputPanel || !MirrorView()) return;
  gInputPanel->Show(gInputPanel);
  MirrorView()->SetVisible(true);
  gMirrorWindow->Refresh(true);
}

EFI_STATUS ToggleInputPanel() {
  if (const EFI_STATUS Status = EnsureInputPanel(); EFI_ERROR(Status)) return Status;
  if (gInputPanel->Visible) {
    gInputPanel->Hide(gInputPanel);
    MirrorView()->SendToBack();
    gInputPanelShownByToggle = false;
  } else {
    ShowInputPanel();
    BringMirrorToFront();
    gInputPanelShownByToggle = true;
  }
  return EFI_SUCCESS;
}

EFI_STATUS OpenInputPanel(INPUT_PANEL_MODE Mode) {
  if (const EFI_STATUS Status = EnsureInputPanel(); EFI_ERROR(Status)) return Status;
  if (Mode == INPUT_PANEL_MODE::Decimal) gInputPanel->SetMode(gInputPanel, InputPanelLayout::Digits);
  if (Mode == INPUT_PANEL_MODE::Hexadecimal || Mode == INPUT_PANEL_MODE::Text)
    gInputPanel->SetMode(gInputPanel, InputPanelLayout::Keyboard);
  if (gInputPanelShownByToggle && gInputPanel->Visible) {
    BringMirrorToFront();
    gInputPanelShownByEdit = false;
    return EFI_SUCCESS;
  }
  if (!gInputPanel->Visible) {
    ShowInputPanel();
    BringMirrorToFront();
  }
  gInputPanelShownByEdit = true;
  return EFI_SUCCESS;
}

EFI_STATUS CloseInputPanel() {
  if (gInputPanelShownByEdit && gInputPanel) {
    gInputPanel->Hide(gInputPanel);
    gInputPanelShownByEdit = false;
    if (CView* View = MirrorView()) View->SendToBack();
  }
  if (gInputPanel) gInputPanel->SetMode(gInputPanel, InputPanelLayout::None);
  return EFI_SUCCESS;
}

void KeepInputPanelWithPage(bool PutsPanelAway) {
  if (!gInputPanel || !MirrorView()) return;
  if (PutsPanelAway) {
    if (!gInputPanel->Visible) return;
    gInputPanel->Hide(gInputPanel);
    MirrorView()->SendToBack();
    gInputPanelPutAway = true;
  } else if (std::exchange(gInputPanelPutAway, false)) {
    ShowInputPanel();
    BringMirrorToFront();
  } else if (gInputPanel->Visible) {
    BringMirrorToFront();
  }
}

bool IsInputPanelPressed() { return gMirrorWindow && gMirrorWindow->IsPressed(); }

bool InputPanelHitTest(int32_t X, int32_t Y) {
  if (!gInputPanel) return false;
  if (gInputPanel->Visible && ReadPanelArea().Contains(X, Y) && !IsDragging()) {
    gInputPanel->SetPointer(gInputPanel, &gInputPanelPointer);
    return true;
  }
  gInputPanel->SetPointer(gInputPanel, nullptr);
  return false;
}
