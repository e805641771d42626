// What the application learns about the pointer, and whom it tells.
#pragma once

#include <cstdint>

#include "platform/protocols/gui_pointer.h"

struct POINTER_REPORT {
  int32_t X = 0;
  int32_t Y = 0;
  PointerButton Button = PointerButton::None;

  bool operator==(const POINTER_REPORT&) const = default;
};

// Coordinates are screen pixels.
class CPointerListener {
 public:
  virtual void OnPointerMove(int32_t X, int32_t Y) = 0;
  virtual void OnFirstButtonDown(int32_t /*X*/, int32_t /*Y*/) {}
  virtual void OnFirstButtonUp(int32_t /*X*/, int32_t /*Y*/) {}
  virtual void OnSecondButtonDown(int32_t /*X*/, int32_t /*Y*/) {}
  virtual void OnSecondButtonUp(int32_t /*X*/, int32_t /*Y*/) {}
  virtual void OnThirdButtonDown(int32_t /*X*/, int32_t /*Y*/) {}
  virtual void ResetHover() {}
  // The views may have moved under a pointer that stayed where it was, as a list does that keys scroll.
  virtual void RefreshHover(int32_t /*X*/, int32_t /*Y*/) {}
  // The press in progress is over, without a click.
  virtual void ReleaseCapture() = 0;

 protected:
  ~CPointerListener() = default;
};
