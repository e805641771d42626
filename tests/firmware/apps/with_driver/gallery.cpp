// Runs the gallery of controls on the real screen, keyboard and pointer.
#include "tests/gallery/gallery.h"

#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/toolkit.h"
#include "platform/uefi/devices/graphics.h"
#include "platform/uefi/protocol.h"

EFI_STATUS TestMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  auto* Output = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  auto* Pointer = LocateProtocol<GUI_POINTER_PROTOCOL>();
  if (!Output || !Pointer || EFI_ERROR(StartToolkit(*Output, *Pointer))) return EFI_UNSUPPORTED;
  const Gallery::Book Sheets;
  CApplication::GetInstance().Run();
  StopToolkit();
  return EFI_SUCCESS;
}
