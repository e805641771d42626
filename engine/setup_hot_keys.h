// The function keys of setup. Both front ends watch for the same ones; the table is defined under gui/pages/, and its
// handlers do nothing while no graphical page is shown.
#pragma once

#include <span>

#include "platform/protocols/post_manager.h"

struct SETUP_HOT_KEY {
  POST_HOT_KEY Key;
  void (*Handler)();
  uint64_t Flags;  // 1 in the rows of F1, F2 and F5. Neither front end reads it.
};

// The shared empty function, for a row that does nothing.
inline void DoNothing() {}

std::span<const SETUP_HOT_KEY> GetSetupHotKeys();
