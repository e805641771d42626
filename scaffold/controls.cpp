#include "gui/toolkit/controls/page_services.h"

[[gnu::weak]] EFI_STATUS OpenInputPanel(INPUT_PANEL_MODE) { return EFI_UNSUPPORTED; }
[[gnu::weak]] EFI_STATUS CloseInputPanel() { return EFI_SUCCESS; }
[[gnu::weak]] bool IsInputPanelPressed() { return false; }
