/*
 * Runs the on-screen input panel's window against a fake panel protocol and checks where the
 * window sits, what it pictures and when the panel is visible. The fixture installs the fake
 * before it enters setup, and setup then calls the fake's services, which note their arguments in
 * gFake and the visible state in gPanel. In the other direction the tests draw through the
 * graphics output that setup handed to the panel and query the pointer that it was given. Both
 * globals are set afresh by InstallFakePanel for each test.
 */
#include "gui/pages/input_panel/input_panel.h"

#include <vector>

#include "gui/pages/input_panel/mirror_window.h"
#include "gui/toolkit/controls/page_services.h"
#include "gui/toolkit/views/root_element.h"
#include "platform/protocols/input_panel.h"
#include "platform/uefi/protocol.h"
#include "tests/host/service.h"
#include "tests/support/setup.h"

namespace {

using namespace Host;
using testing::ElementsAre;

// A panel that only remembers what it is told.
struct FakePanel {
  // The tests' coordinates rest on these: the panel covers 100 to 500 across and 500 to 650 down.
  uint32_t Top = 500, Left = 100, Width = 400, Height = 150;
  // Layouts in the order of the calls, repeats included.
  std::vector<InputPanelLayout> Modes;
  EFI_GRAPHICS_OUTPUT_PROTOCOL* Output = nullptr;
  // Null while setup withholds the pointer from the panel.
  GUI_POINTER_PROTOCOL* Pointer = nullptr;
  GUI_POINTER_PROTOCOL* Proxy = nullptr;  // The last pointer that it was given.
  int Starts = 0;
  // Goes into the blue byte of the pixels, so 0x40 appears as 0xFF000040 in the window's picture.
  uint8_t Shade = 0x40;
  bool SwapsBuffer = false;  // Takes the buffer that it is given, and hands over one of its own.
};

// Global because the services are lambdas without captures and have no other way to reach their
// state.
FakePanel gFake;
INPUT_PANEL_PROTOCOL gPanel;

// Returns void because the ASSERT at its end needs a function without a result.
void InstallFakePanel() {
  gFake = {};
  gPanel = {
      .Start = Service<[](INPUT_PANEL_PROTOCOL*) { return ++gFake.Starts, EFI_SUCCESS; }>,
      .Show = Service<[](INPUT_PANEL_PROTOCOL*) { return gPanel.Visible = 1, EFI_SUCCESS; }>,
      .Hide = Service<[](INPUT_PANEL_PROTOCOL*) { return gPanel.Visible = 0, EFI_SUCCESS; }>,
      .SetMode = Service<[](INPUT_PANEL_PROTOCOL*, InputPanelLayout Mode) {
        gFake.Modes.push_back(Mode);
        return EFI_SUCCESS;
      }>,
      .GetSize = Service<[](INPUT_PANEL_PROTOCOL*, uint32_t* Width, uint32_t* Height) {
        *Width = gFake.Width, *Height = gFake.Height;
        return EFI_SUCCESS;
      }>,
      .SetPosition = Service<[](INPUT_PANEL_PROTOCOL*, uint32_t, uint32_t Top, uint32_t Left) {
        gFake.Top = Top, gFake.Left = Left;
        return EFI_SUCCESS;
      }>,
      .GetPosition = Service<[](INPUT_PANEL_PROTOCOL*, uint32_t, uint32_t* Top, uint32_t* Left) {
        *Top = gFake.Top, *Left = gFake.Left;
        return EFI_SUCCESS;
      }>,
      .SetPointer = Service<[](INPUT_PANEL_PROTOCOL*, GUI_POINTER_PROTOCOL* Pointer) {
        gFake.Pointer = Pointer;
        // Keeps the last real pointer, so a test can still query it after setup has withdrawn it
        // with null.
        if (Pointer) gFake.Proxy = Pointer;
        return EFI_SUCCESS;
      }>,
      .Stop = Service<[](INPUT_PANEL_PROTOCOL*) { return gPanel.Visible = 0, EFI_SUCCESS; }>,
      .SetGraphicsOutput = Service<[](INPUT_PANEL_PROTOCOL*, EFI_GRAPHICS_OUTPUT_PROTOCOL* Output, size_t) {
        gFake.Output = Output;
        return EFI_SUCCESS;
      }>,
      .ReadPixels = Service<[](INPUT_PANEL_PROTOCOL*, EFI_GRAPHICS_OUTPUT_BLT_PIXEL** Pixels) {
        const size_t Count = size_t{gFake.Width} * gFake.Height;
        // The caller's buffer is freed and its pointer replaced, so the caller has to read and
        // free what it finds there afterwards, not the buffer that it passed in.
        if (gFake.SwapsBuffer) {
          gBS->FreePool(*Pixels);
          *Pixels = static_cast<EFI_GRAPHICS_OUTPUT_BLT_PIXEL*>(AllocateZeroPool(Count * sizeof(**Pixels)));
        }
        std::fill_n(*Pixels, Count, EFI_GRAPHICS_OUTPUT_BLT_PIXEL{gFake.Shade, 0, 0, 0});
        return EFI_SUCCESS;
      }>,
  };
  ASSERT_EQ(InstallProtocol(gImageHandle, gPanel), EFI_SUCCESS);
}

// Looks only at the direct children of the root view and gives null if none is a mirror window.
CMirrorWindow* FindMirrorWindow() {
  for (CView* View : CRootElement::GetInstance().GetView()->Children()) {
    if (auto* Window = ElementAs<CMirrorWindow>(View)) return Window;
  }
  return nullptr;
}

// Draws as the panel would, in screen coordinates. A panel window must be open, since Output is
// null until setup hands one over. The final 0 means that the buffer's rows are exactly Width
// pixels long.
void Blt(std::span<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> Pixels, size_t X, size_t Y, size_t Width, size_t Height) {
  gFake.Output->Blt(gFake.Output, Pixels.data(), EfiBltBufferToVideo, 0, 0, X, Y, Width, Height, 0);
}

class InputPanel : public SetupTest {
 protected:
  InputPanel() {
    // The panel has to be there before setup starts and looks for it.
    InstallFakePanel();
    EnterGraphicalSetup();
  }
  ~InputPanel() override { UninstallProtocol(gImageHandle, gPanel); }

  static void Open(INPUT_PANEL_MODE Mode) {
    RunInSetup([Mode] { EXPECT_EQ(OpenInputPanel(Mode), EFI_SUCCESS); });
  }
};

TEST_F(InputPanel, WindowFramesThePanelAndKeepsItOnScreen) {
  Open(INPUT_PANEL_MODE::Decimal);
  CMirrorWindow* Window = FindMirrorWindow();
  ASSERT_TRUE(Window);
  const CView* View = Window->GetView();
  EXPECT_EQ(Window->GetTitleBarHeight(), 30);
  // The frame adds 2 pixels left, right and below and the 30 of the title bar above: 100 - 2, 500
  // - 30, 400 + 4 and 150 + 32.
  EXPECT_EQ(std::tuple(View->GetX(), View->GetY(), View->GetWidth(), View->GetHeight()), std::tuple(98, 470, 404, 182));
  EXPECT_EQ(Window->GetContentView()->GetAbsX(), 100);
  EXPECT_EQ(Window->GetContentView()->GetAbsY(), 500);
  // The picture that the panel hands over is shown opaque.
  ASSERT_TRUE(Window->GetContentView()->GetImage());
  EXPECT_EQ(Window->GetContentView()->GetImage()->At(5, 5), (Gfx::Pixel{0xFF000040}));

  // The edges of the panel are not on it.
  EXPECT_FALSE(InputPanelHitTest(100, 550));
  EXPECT_TRUE(InputPanelHitTest(101, 550));
  EXPECT_NE(gFake.Pointer, nullptr);
  // 650 is the bottom edge, 500 + 150. The hit test also hands the pointer over or takes it back,
  // as the checks around it show.
  EXPECT_FALSE(InputPanelHitTest(300, 650));
  EXPECT_EQ(gFake.Pointer, nullptr);

  // The panel sees the pointer only while it is over the panel.
  const auto PanelSees = [](int X, int Y) {
    Mouse().MoveTo(X, Y);
    SettleSetup();
    // The starting values differ from the expected ones, so the zeros and None below prove that
    // the proxy wrote them.
    int32_t AtX = -1, AtY = -1, AtZ = -1;
    PointerButton Button = PointerButton::Left;
    GUI_POINTER_PROTOCOL* Proxy = gFake.Proxy;
    const EFI_STATUS Status = Proxy->GetPosition(Proxy, &AtX, &AtY, &AtZ);
    Proxy->GetButton(Proxy, &Button);
    return std::tuple(Status, AtX, AtY, Button);
  };
  EXPECT_EQ(PanelSees(300, 550), std::tuple(EFI_SUCCESS, 300, 550, PointerButton::None));
  // At 480 the mouse is on the title bar, inside the window but off the panel.
  EXPECT_EQ(PanelSees(300, 480), std::tuple(EFI_NOT_READY, 0, 0, PointerButton::None));

  // Dragged by its title bar past the right edge, it is put back, and the panel told so.
  Mouse().Drag(300, 485, 1000, 200);
  SettleSetup();
  // The drag of 700 to the right would put the left edge at 798 and the right one at 1202. Held at
  // 1024, the window starts at 620 and the panel at 622.
  EXPECT_EQ(View->GetX() + View->GetWidth(), 1024);
  EXPECT_EQ(std::pair(gFake.Left, gFake.Top), std::pair(1024u - 402u, uint32_t(View->GetY() + 30)));
}

TEST_F(InputPanel, APanelThatSwapsTheBufferHandsOverItsOwn) {
  // Set after the fixture has entered setup but before the panel is opened and its pixels are
  // read.
  gFake.SwapsBuffer = true;
  gFake.Shade = 0x80;
  Open(INPUT_PANEL_MODE::Decimal);
  CMirrorWindow* Window = FindMirrorWindow();
  ASSERT_TRUE(Window && Window->GetContentView()->GetImage());
  EXPECT_EQ(Window->GetContentView()->GetImage()->At(5, 5), (Gfx::Pixel{0xFF000080}));
}

TEST_F(InputPanel, SmallerPicturesStartFromBlackAndEditorsOnlyCloseWhatTheyOpened) {
  Open(INPUT_PANEL_MODE::Hexadecimal);
  CMirrorWindow* Window = FindMirrorWindow();
  ASSERT_TRUE(Window);
  // The colours are blue, green, red, reserved, so the large picture is red and the small one
  // green.
  std::vector<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> Whole(400 * 150, {0, 0, 0xFF, 0});
  std::vector<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> Part(4, {0, 0xFF, 0, 0});
  RunInSetup([&] {
    Blt(Whole, 100, 500, 400, 150);
    Blt(Part, 110, 510, 2, 2);
  });
  const Gfx::Bitmap* Picture = Window->GetContentView()->GetImage();
  ASSERT_TRUE(Picture);
  EXPECT_EQ(Picture->At(10, 10), (Gfx::Pixel{0xFF00FF00}));
  // The 2 by 2 patch at screen 110, 510 covers 10 and 11 in the window, so 12 still shows the red
  // beneath.
  EXPECT_EQ(Picture->At(12, 12), (Gfx::Pixel{0xFFFF0000}));

  // The panel's own size changes: the next small picture starts from black.
  gFake.Width = 200;
  RunInSetup([&] { Blt(Part, 398, 648, 2, 2); });  // Clipped at the panel's corner.
  // Fetched again, because the earlier pointer belongs to the picture of the old size.
  Picture = Window->GetContentView()->GetImage();
  ASSERT_TRUE(Picture && Picture->Width() == 200);
  EXPECT_EQ(Picture->At(0, 0), (Gfx::Pixel{0xFF000000}));

  RunInSetup([] { CloseInputPanel(); });
  EXPECT_EQ(gPanel.Visible, 0);
  // The panel is opened by the toggle this time. The editor's Open finds it visible, so its close
  // must leave it so.
  RunInSetup([] { ToggleInputPanel(); });
  Open(INPUT_PANEL_MODE::Text);
  RunInSetup([] { CloseInputPanel(); });
  EXPECT_EQ(gPanel.Visible, 1);
  EXPECT_THAT(gFake.Modes, ElementsAre(InputPanelLayout::Keyboard, InputPanelLayout::None, InputPanelLayout::Keyboard,
                                       InputPanelLayout::None));
}

TEST_F(InputPanel, AConfirmationPutsThePanelAwayUntilThePageIsBack) {
  RunInSetup([] { ToggleInputPanel(); });
  ASSERT_EQ(gPanel.Visible, 1);
  Keyboard().Press(SCAN_ESC);
  ASSERT_TRUE(Shows("Quit without saving?"));
  EXPECT_EQ(gPanel.Visible, 0);

  Keyboard().Press(SCAN_ESC);
  ASSERT_FALSE(Shows("Quit without saving?"));
  EXPECT_EQ(gPanel.Visible, 1);
  const CView* Window = FindMirrorWindow()->GetView();
  const CView* Above = Window->GetNextSibling();
  // Were the returning page placed above the window, the panel would be covered although it is
  // visible.
  EXPECT_TRUE(!Above || Above == CRootElement::GetInstance().GetCursorView()) << "only the cursor is above it";

  // A panel that was hidden before stays hidden.
  RunInSetup([] { ToggleInputPanel(); });
  Keyboard().Press(SCAN_ESC);
  Keyboard().Press(SCAN_ESC);
  EXPECT_EQ(gPanel.Visible, 0);
}

TEST_F(InputPanel, EachRunOfSetupGetsAWindowAgain) {
  Open(INPUT_PANEL_MODE::Decimal);
  ASSERT_TRUE(FindMirrorWindow());
  LeaveGraphicalSetup();
  EXPECT_EQ(gPanel.Visible, 0);
  // The panel must not keep drawing through an output of the run that has ended.
  EXPECT_EQ(gFake.Output, nullptr);

  EnterGraphicalSetup();
  Open(INPUT_PANEL_MODE::Decimal);
  EXPECT_TRUE(FindMirrorWindow());
  // One start for the run that the fixture entered and one for the second.
  EXPECT_EQ(gFake.Starts, 2);
  EXPECT_EQ(gPanel.Visible, 1);
}

}  // namespace
