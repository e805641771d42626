// What a pointer click does on the frames of the text-mode setup.
#pragma once

#include <span>

#include "tui/core/hot_key.h"

class TuiApplication;

struct HOT_CLICK_AREA {
  CellArea Area;
  void (*Handler)(TuiApplication& Application, const TuiHotClick& Clicked);
};

// For the current screen size.
std::span<const HOT_CLICK_AREA> GetHotClickAreas();

// The function keys of the key help do what a click on their line does. False for any other key.
bool RunKeyHelpKey(TuiApplication& Application, const KEY_RECORD& Key);
