#include "gui/toolkit/toolkit.h"

#include "gui/toolkit/input/focus_chain.h"
#include "gui/toolkit/input/pointer_dispatcher.h"
#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/render/render_manager.h"
#include "gui/toolkit/render/screen.h"
#include "gui/toolkit/text/fonts.h"
#include "gui/toolkit/views/root_element.h"
#include "platform/uefi/protocol.h"

namespace {

bool gStarted = false;

void StartPointer(GUI_POINTER_PROTOCOL& Pointer) {
  Pointer.SetRange(&Pointer, 0, 0, gScreenWidth, gScreenHeight);
  Pointer.SetMode(&Pointer, PointerMode::Graphics);
  Pointer.SetCursor(&Pointer, PointerCursor::Shown);
  CApplication::GetInstance().Attach(std::make_unique<POINTER_ADAPTER>(Pointer));
}

void StopPointer() {
  CApplication& Application = CApplication::GetInstance();
  GUI_POINTER_PROTOCOL& Pointer = Application.GetPointerSource()->Protocol;
  Pointer.Stop(&Pointer);
  Application.Attach(nullptr);
}

void DestroyViews() {
  // While the application is exiting, the focused control is not asked to commit what it holds.
  CApplication::GetInstance().RequestExit();
  CFocusChain::GetInstance().Clear();
  CPointerDispatcher::GetInstance().PopRoot();
  CRenderManager::GetInstance().SetRootView(nullptr);
  CRootElement::GetInstance().Destroy();
}

}  // namespace

EFI_STATUS StartToolkit(EFI_GRAPHICS_OUTPUT_PROTOCOL& Output, GUI_POINTER_PROTOCOL& Pointer) {
  CScreen::GetInstance().Attach(&Output);
  const Ref Desktop = CView::CreateTopLevel();
  Desktop->SetSize(gScreenWidth, gScreenHeight);
  if (!CRenderManager::GetInstance().SetRootView(Desktop)) return EFI_OUT_OF_RESOURCES;
  gStarted = true;

  StartPointer(Pointer);
  if (const auto* Images = LocateProtocol<GUI_IMAGE_PROTOCOL>()) Images->OpenPackage(&IMAGE_PACKAGE_GUID);
  LoadSetupFonts();
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): the desktop owns its root element.
  CPointerDispatcher::GetInstance().PushRoot(Create<CRootElement>(Desktop)->GetView());
  return EFI_SUCCESS;
}

void StopToolkit() {
  if (!std::exchange(gStarted, false)) return;
  DestroyViews();
  if (const auto* Images = LocateProtocol<GUI_IMAGE_PROTOCOL>()) Images->ClosePackage(&IMAGE_PACKAGE_GUID);
  CScreen::GetInstance().Clear();
  CScreen::GetInstance().Attach(nullptr);
  StopPointer();
  FreeSetupFonts();
}
