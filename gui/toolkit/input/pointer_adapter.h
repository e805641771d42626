// The application's source of pointer reports: polls the board's pointer and reports what has changed.
#pragma once

#include <functional>
#include <optional>

#include "gui/toolkit/input/pointer.h"

class POINTER_ADAPTER {
 public:
  explicit POINTER_ADAPTER(GUI_POINTER_PROTOCOL& Protocol);

  // Nothing when position and button are the same as last time.
  std::optional<POINTER_REPORT> GetState();

  GUI_POINTER_PROTOCOL& Protocol;
  // Says whether a position belongs to somebody else, such as the board's input panel. Buttons are not read there.
  std::function<bool(int32_t X, int32_t Y)> IsForeignArea;

 private:
  POINTER_REPORT mLast;
};
