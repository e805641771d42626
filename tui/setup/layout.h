// Where the six frames of the text-mode setup lie, and the columns by which its controls line up.
#pragma once

#include <span>

#include "tui/core/object.h"

// Columns between a frame's left edge and its controls.
constexpr int gControlIndent = 2;

// Columns kept free between a wrapped prompt and the value.
constexpr int gPromptMargin = 2;

// A control's value starts this many columns to the right of its left edge.
extern int gPromptWidth;

extern std::span<const TUI_FRAME_LAYOUT> gFrameLayout;

// Selects the console mode for the screen size, and the layout for the size that this gave.
void SetTextModeAndLayout();

inline int GetControlWidth(const TUI_FRAME_LAYOUT& Frame) { return Frame.Width - gControlIndent - gPromptMargin; }
