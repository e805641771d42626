// Looking at the graphical screen as a user does, and a fixture that runs the bare toolkit.
#pragma once

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "gui/toolkit/views/element.h"
#include "tests/host/machine.h"
#include "tests/support/mouse.h"

namespace Host {

// The texts that can be seen, bottom to top, in UTF-8 and with spaces for line ends.
std::vector<std::string> ShownTexts();
// The topmost text that equals `Text` or, if none does, contains it.
std::optional<Gfx::IntRect> FindText(std::string_view Text);
inline bool Shows(std::string_view Text) { return FindText(Text).has_value(); }
// Fails the test when the text is not there.
void ClickText(std::string_view Text, PointerButton Button = PointerButton::Left);
// The texts of the control that has the focus, joined by " | ".
std::string FocusedText();

// Connects the consoles, the mouse and the board's pictures, and starts the toolkit with a plain background.
void StartBareToolkit();

// The main loop is running, and stands still whenever the test has the turn. The test may then change views at will;
// what runs a modal loop must come from a key, a click or `RunInLoop`.
class ToolkitTest : public testing::Test {
 protected:
  ToolkitTest();
  // Stops the toolkit, so that whatever outlives its views counts as a leak.
  ~ToolkitTest() override;

  // The main content view.
  static CView* Content();
  static void Settle(Duration Time = KeyboardDevice::KeyPause) { Cpu().RunFor(Time); }
  static void RunInLoop(std::function<void()> Code);
  // A view without an element, with a background colour unless that is 0.
  static CView* AddView(CView* Parent, int X, int Y, int Width, int Height, uint32_t Colour = 0);
};

}  // namespace Host
