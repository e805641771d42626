// A mouse behind the graphical pointer protocol, which the first use of Host::Mouse() installs.
#pragma once

#include "platform/gfx/geometry.h"
#include "platform/protocols/gui_pointer.h"

namespace Host {

// After each change the firmware runs until it has seen it.
class MouseDevice : public GUI_POINTER_PROTOCOL {
 public:
  MouseDevice();

  void MoveTo(int X, int Y);
  void MoveTo(const Gfx::IntRect& Area) { MoveTo((Area.Left + Area.Right) / 2, (Area.Top + Area.Bottom) / 2); }
  void Hold(PointerButton Button = PointerButton::Left);
  void LetGo() { Hold(PointerButton::None); }

  // These also leave time for a short animation.
  void Click(int X, int Y, PointerButton Button = PointerButton::Left);
  void Click(const Gfx::IntRect& Area, PointerButton Button = PointerButton::Left);
  // Five steps or more end in a fling.
  void Drag(int FromX, int FromY, int ToX, int ToY, int Steps = 4);
  // Positive is down.
  void Wheel(int Notches);

  // The present state, for tests that change several things between two polls.
  int PositionX = 0;
  int PositionY = 0;
  PointerButton Held = PointerButton::None;

 private:
  void PressAndRelease(PointerButton Button);
};
MouseDevice& Mouse();

}  // namespace Host
