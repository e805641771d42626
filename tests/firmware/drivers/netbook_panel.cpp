// Makes the display a netbook's panel: each graphics output offers only its first mode, the panel's own size. QEMU's
// display also offers every standard mode, 1024 x 768 among them, which no 1024 x 600 panel does.
#include <array>

#include "platform/uefi/devices/graphics.h"
#include "platform/uefi/event.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"

namespace {

constexpr uint32_t PanelMode = 0;

struct PANEL {
  EFI_GRAPHICS_OUTPUT_PROTOCOL* Output = nullptr;
  decltype(EFI_GRAPHICS_OUTPUT_PROTOCOL::QueryMode) QueryMode = nullptr;
  decltype(EFI_GRAPHICS_OUTPUT_PROTOCOL::SetMode) SetMode = nullptr;
};

std::array<PANEL, 4> gPanels;

PANEL* FindPanel(EFI_GRAPHICS_OUTPUT_PROTOCOL* Output) {
  for (PANEL& Panel : gPanels) {
    if (Panel.Output == Output) return &Panel;
  }
  return nullptr;
}

EFI_STATUS EFIAPI QueryPanelMode(EFI_GRAPHICS_OUTPUT_PROTOCOL* This, uint32_t Mode, size_t* SizeOfInfo,
                                 EFI_GRAPHICS_OUTPUT_MODE_INFORMATION** Info) {
  PANEL* Panel = FindPanel(This);
  if (!Panel || Mode != PanelMode) return EFI_INVALID_PARAMETER;
  return Panel->QueryMode(This, Mode, SizeOfInfo, Info);
}

EFI_STATUS EFIAPI SetPanelMode(EFI_GRAPHICS_OUTPUT_PROTOCOL* This, uint32_t Mode) {
  PANEL* Panel = FindPanel(This);
  if (!Panel || Mode != PanelMode) return EFI_UNSUPPORTED;
  return Panel->SetMode(This, Mode);
}

void TakeOver(EFI_GRAPHICS_OUTPUT_PROTOCOL& Output) {
  PANEL* Free = FindPanel(nullptr);
  if (FindPanel(&Output) || !Free) return;
  *Free = {.Output = &Output, .QueryMode = Output.QueryMode, .SetMode = Output.SetMode};
  if (Output.Mode->Mode != PanelMode) Free->SetMode(&Output, PanelMode);
  Output.QueryMode = QueryPanelMode;
  Output.SetMode = SetPanelMode;
  Output.Mode->MaxMode = PanelMode + 1;
  Trace("panel: %ux%u only", Output.Mode->Info->HorizontalResolution, Output.Mode->Info->VerticalResolution);
}

void EFIAPI OnGraphicsOutput(EFI_EVENT, void*) {
  for (EFI_HANDLE Handle : LocateHandles<EFI_GRAPHICS_OUTPUT_PROTOCOL>()) {
    if (auto* Output = HandleProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>(Handle)) TakeOver(*Output);
  }
}

}  // namespace

EFI_STATUS TestMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  Event::OnProtocol(EFI_GRAPHICS_OUTPUT_PROTOCOL::Guid, OnGraphicsOutput).Release();
  OnGraphicsOutput(nullptr, nullptr);
  return EFI_SUCCESS;
}
