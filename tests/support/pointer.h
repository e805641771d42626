// A tablet for host tests, feeding the board's real pointer driver. Its input queues up there, and the driver hands out
// one step to each poll: give setup one loop pass for a move, and two for a click or a wheel notch.
#pragma once

#include "board/pointer/pointer_input.h"

namespace Host {

class PointerDevice {
 public:
  using Input = Board::PointerInput;

  // To a pixel of the screen's current mode.
  void MoveTo(int X, int Y);
  void Press(uint8_t Button = Input::LeftButton);
  void Release();
  void Click(int X, int Y, uint8_t Button = Input::LeftButton);
  // Positive is up.
  void Scroll(int Notches);

 private:
  uint8_t mHeld = 0;
};

// The first use starts the board's pointer driver, unless it is running.
PointerDevice& Pointer();

}  // namespace Host
