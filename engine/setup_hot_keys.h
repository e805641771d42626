// The function keys of setup. Both front ends watch for the same ones; the table is defined under gui/pages/, and its
// handlers do nothing while no graphical page is shown.
#pragma once

#include <span>

#include "platform/protocols/post_manager.h"

struct SETUP_HOT_KEY {
  POST_HOT_KEY Key;
  void (*Handler)();
};

std::span<const SETUP_HOT_KEY> GetSetupHotKeys();
