// Frames of the whole toolkit, from a changed view to the back buffer, against a plain copy of the screen.
#include <chrono>
#include <cstring>

#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/render/compositor.h"
#include "gui/toolkit/render/render_manager.h"
#include "gui/toolkit/theme.h"
#include "gui/toolkit/views/root_element.h"
#include "tests/support/gui.h"

namespace {

// Keeps the fastest of 200 runs, the one least disturbed by other load.
double FastestMicroseconds(auto Work) {
  auto Fastest = std::chrono::steady_clock::duration::max();
  for (int Run = 0; Run < 200; ++Run) {
    const auto Start = std::chrono::steady_clock::now();
    Work();
    // Emits no instruction, but makes the compiler assume that memory is read here, so it cannot
    // drop the pixel writes as unused.
    asm volatile("" : : : "memory");
    Fastest = std::min(Fastest, std::chrono::steady_clock::now() - Start);
  }
  return std::chrono::duration<double, std::micro>(Fastest).count();
}

CView* AddPage(uint32_t Colour) {
  CView* Page = CView::Create(CRootElement::GetInstance().GetView());
  Page->SetSize(Theme::DesignWidth, Theme::DesignHeight);
  Page->SetBackgroundColour(Colour);
  return Page;
}

}  // namespace

int main() {
  Host::PowerOn();
  Host::StartBareToolkit();
  CRenderManager& Renderer = CRenderManager::GetInstance();
  Gfx::Bitmap Frame;
  Frame.Allocate(Theme::DesignWidth, Theme::DesignHeight);
  // Render runs once, untimed, after the views have changed. Only composing the full frame is
  // repeated and timed.
  const auto Compose = [&] {
    Renderer.Render();
    return FastestMicroseconds([&] { CCompositor::Compose(*Renderer.GetRootView(), Frame, Frame.Bounds()); });
  };

  // The unit for the ratios below. It reads Frame.ByteSize() bytes from the back buffer, which
  // must therefore be at least as large as Frame.
  const double Copy =
      FastestMicroseconds([&] { std::memcpy(Frame.Row(0), Renderer.GetBackBuffer().Row(0), Frame.ByteSize()); });
  for (int Covered = 0; Covered < 4; ++Covered) AddPage(Theme::Background);
  const double Opaque = Compose();
  Host::ReportFigure("toolkit: an opaque page over three others", Opaque / Copy, 3, "copies");
  CView* Scrim = AddPage(Theme::Scrim);
  // Subtracting the opaque time leaves the cost of the top view alone: 7 copies in all, less 2 for
  // the opaque pages, would report 5.
  Host::ReportFigure("toolkit: a translucent view on top", (Compose() - Opaque) / Copy, 8, "copies");
  // The same view is reused, now with the panel colour and about half alpha (128 of 255), so the
  // page count stays the same.
  Scrim->SetBackgroundColour(Theme::Panel);
  Scrim->SetAlpha(128);
  Host::ReportFigure("toolkit: a fading page on top", (Compose() - Opaque) / Copy, 8, "copies");

  Host::Cpu().Start([] { CApplication::GetInstance().Run(); });
  // Counts only what is written during the ten seconds that follow. With a limit of 0, a single
  // pixel is too many.
  Host::Screen().PixelsWritten = 0;
  Host::Cpu().RunFor(std::chrono::seconds(10));
  Host::ReportFigure("toolkit: blitted while idle", static_cast<double>(Host::Screen().PixelsWritten), 0, "pixels");
}
