#include "tests/support/mouse.h"

#include "platform/uefi/protocol.h"
#include "tests/host/machine.h"
#include "tests/host/service.h"

namespace Host {
namespace {

// One pass to read the change and one to paint what came of it.
constexpr Duration ReactionTime = 25ms;

}  // namespace

MouseDevice::MouseDevice() : GUI_POINTER_PROTOCOL{} {
  using Self = GUI_POINTER_PROTOCOL;
  Poll = Service<[](Self*, void*, void*, void*) { return EFI_SUCCESS; }>;
  SetRange = Service<[](Self*, int32_t Left, int32_t Top, int32_t Right, int32_t Bottom) {
    Mouse().PositionX = (Left + Right) / 2;
    Mouse().PositionY = (Top + Bottom) / 2;
    return EFI_SUCCESS;
  }>;
  GetPosition = Service<[](Self*, int32_t* X, int32_t* Y, int32_t*) {
    *X = Mouse().PositionX;
    *Y = Mouse().PositionY;
    return EFI_SUCCESS;
  }>;
  GetButton = Service<[](Self*, PointerButton* Button) {
    *Button = Mouse().Held;
    return EFI_SUCCESS;
  }>;
  SetMode = Service<[](Self*, PointerMode) {
    Mouse().Active = true;
    return EFI_SUCCESS;
  }>;
  Stop = Service<[](Self*) {
    Mouse().Active = false;
    return EFI_SUCCESS;
  }>;
  SetCursor = Service<[](Self*, PointerCursor) { return EFI_SUCCESS; }>;
  IsBusy = Service<[](Self*) { return Mouse().Held != PointerButton::None; }>;
  Resume = Suspend = Refresh = Service<[](Self*) { return EFI_SUCCESS; }>;
  InstallOnNewHandle<Self>(*this);
}

void MouseDevice::MoveTo(int X, int Y) {
  PositionX = X;
  PositionY = Y;
  Cpu().RunFor(ReactionTime);
}

void MouseDevice::Hold(PointerButton Button) {
  Held = Button;
  Cpu().RunFor(ReactionTime);
}

void MouseDevice::PressAndRelease(PointerButton Button) {
  Hold(Button);
  LetGo();
  Cpu().RunFor(KeyboardDevice::KeyPause);
}

void MouseDevice::Click(int X, int Y, PointerButton Button) {
  MoveTo(X, Y);
  PressAndRelease(Button);
}

void MouseDevice::Click(const Gfx::IntRect& Area, PointerButton Button) {
  MoveTo(Area);
  PressAndRelease(Button);
}

void MouseDevice::Drag(int FromX, int FromY, int ToX, int ToY, int Steps) {
  MoveTo(FromX, FromY);
  Hold();
  for (int Step = 1; Step <= Steps; ++Step) {
    MoveTo(FromX + (ToX - FromX) * Step / Steps, FromY + (ToY - FromY) * Step / Steps);
  }
  LetGo();
  Cpu().RunFor(KeyboardDevice::KeyPause);
}

void MouseDevice::Wheel(int Notches) {
  for (int Notch = 0; Notch < std::abs(Notches); ++Notch) {
    PressAndRelease(Notches > 0 ? PointerButton::WheelDown : PointerButton::WheelUp);
  }
}

MouseDevice& Mouse() {
  static auto* const Device = new MouseDevice;
  return *Device;
}

}  // namespace Host
