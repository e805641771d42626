#include "tests/support/pointer.h"

#include "board/pointer/pointer.h"
#include "platform/protocols/gui_pointer.h"
#include "platform/uefi/protocol.h"
#include "tests/host/machine.h"

namespace Host {

void PointerDevice::MoveTo(int X, int Y) {
  const auto CenterOf = [](int Pixel, uint32_t Side) {
    return (2 * Pixel + 1) * (Input::AbsoluteRange / 2) / static_cast<int>(Side);
  };
  Board::SubmitPointerInput(
      {.IsAbsolute = true, .X = CenterOf(X, Screen().Width()), .Y = CenterOf(Y, Screen().Height()), .Buttons = mHeld});
}

void PointerDevice::Press(uint8_t Button) {
  mHeld = Button;
  Board::SubmitPointerInput({.Buttons = mHeld});
}

void PointerDevice::Release() { Press(0); }

void PointerDevice::Click(int X, int Y, uint8_t Button) {
  MoveTo(X, Y);
  Press(Button);
  Release();
}

void PointerDevice::Scroll(int Notches) { Board::SubmitPointerInput({.Buttons = mHeld, .Wheel = Notches}); }

PointerDevice& Pointer() {
  static PointerDevice Device;
  if (!IsProtocolInstalled(GUI_POINTER_PROTOCOL::Guid)) Images().StartDriver(Board::PointerEntry);
  return Device;
}

}  // namespace Host
