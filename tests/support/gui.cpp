/*
 * Lets a test read and click the screen by its texts, and runs the toolkit without the board's own
 * screens. Each lookup collects the shown texts afresh from the root view, so an area found
 * earlier may be out of date once views change. The fixture starts the main loop on the virtual
 * CPU and ends it before it stops the toolkit.
 */
#include "tests/support/gui.h"

#include "board/pictures/pictures.h"
#include "gui/toolkit/input/focus_chain.h"
#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/loop/clock.h"
#include "gui/toolkit/render/render_manager.h"
#include "gui/toolkit/theme.h"
#include "gui/toolkit/toolkit.h"
#include "gui/toolkit/views/root_element.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"

namespace Host {
namespace {

std::vector<ShownText> Collect() { return CollectShownTexts(CRenderManager::GetInstance().GetRootView()); }

}  // namespace

std::vector<std::string> ShownTexts() {
  std::vector<std::string> Texts;
  for (const ShownText& Item : Collect()) Texts.push_back(ToUtf8(Item.Text));
  return Texts;
}

std::optional<Gfx::IntRect> FindText(std::string_view Text) {
  std::optional<Gfx::IntRect> Equal;
  std::optional<Gfx::IntRect> Containing;
  for (const ShownText& Item : Collect()) {
    const std::string Shown = ToUtf8(Item.Text);
    // Items come bottom to top, so a later match replaces an earlier one. With "Boot" below "Boot
    // order", "Boot" finds the first as an equal text, and "order" finds the second.
    if (Shown.find(Text) != Shown.npos) (Shown == Text ? Equal : Containing) = Item.Area;
  }
  return Equal ? Equal : Containing;
}

void ClickText(std::string_view Text, PointerButton Button) {
  const auto Area = FindText(Text);
  // Leaves this function but not the calling test, which goes on after the failure.
  ASSERT_TRUE(Area) << Text << " is not among " << testing::PrintToString(ShownTexts());
  Mouse().Click(*Area, Button);
}

std::string FocusedText() { return ToUtf8(DescribeView(CFocusChain::GetInstance().GetFocusedView())); }

void StartBareToolkit() {
  ConnectConsoles();
  // The pictures may be there already, for example after StartBoard.
  if (!LocateProtocol<GUI_IMAGE_PROTOCOL>()) Images().StartDriver(Board::PicturesEntry);
  GetTscFrequency();
  StartToolkit(Screen(), Mouse());
  CRootElement::GetInstance().GetDesktopView()->SetBackgroundColour(Theme::Background);
}

ToolkitTest::ToolkitTest() {
  StartBareToolkit();
  Cpu().Start([] { CApplication::GetInstance().Run(); });
}

ToolkitTest::~ToolkitTest() {
  // EndModal is there for a modal loop that the test left open. The loop must have ended before
  // StopToolkit takes its views away.
  EXPECT_TRUE(Cpu().RunUntil([] {
    CApplication::GetInstance().EndModal();
    CApplication::GetInstance().RequestExit();
    return !Cpu().IsRunning();
  }));
  StopToolkit();
}

CView* ToolkitTest::Content() { return CRootElement::GetInstance().GetView(); }

void ToolkitTest::RunInLoop(std::function<void()> Code) {
  // Code runs as a task of the main loop, so it may open a modal loop; Settle then gives the loop
  // time to reach it.
  const Ref Task = MakeRef<CDeferredTask>(Content(), std::move(Code));
  Task->Schedule();
  Settle();
}

CView* ToolkitTest::AddView(CView* Parent, int X, int Y, int Width, int Height, uint32_t Colour) {
  CView* View = CView::Create(Parent);
  View->SetPosition(X, Y);
  View->SetSize(Width, Height);
  if (Colour) View->SetBackgroundColour(Colour);
  return View;
}

}  // namespace Host
