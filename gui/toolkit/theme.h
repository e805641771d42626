// The look of the graphical setup: every colour (ARGB) and the shared metrics, in pixels of the design screen.
#pragma once

#include <cstdint>

namespace Theme {

// The screen that all layouts are drawn for.
inline constexpr int32_t DesignWidth = 1024;
inline constexpr int32_t DesignHeight = 768;
inline constexpr int32_t Grid = 8;

inline constexpr uint32_t Black = 0xFF000000;
inline constexpr uint32_t White = 0xFFFFFFFF;
// A colour of 0 means "keep the previous one" to controls, so styles say "see-through" with this.
inline constexpr uint32_t Transparent = 0x00000001;

constexpr uint32_t WithAlpha(uint32_t Colour, uint8_t Alpha) { return uint32_t{Alpha} << 24 | (Colour & 0x00FFFFFF); }

// Surfaces, from the back to the front.
inline constexpr uint32_t Background = 0xFF111315;
inline constexpr uint32_t Panel = 0xFF1B1D1F;
inline constexpr uint32_t Band = 0xFF2B2C2D;
inline constexpr uint32_t Border = 0xFF3E4144;
inline constexpr uint32_t Scrim = 0xB0000000;  // Dims the page behind a dialog.

inline constexpr uint32_t Accent = 0xFF1CECFE;
inline constexpr uint32_t Text = White;
inline constexpr uint32_t SecondaryText = 0xFF9E9E9E;
inline constexpr uint32_t DisabledText = 0xFF727271;
inline constexpr uint32_t DefaultControlText = 0xFF404040;

inline constexpr uint32_t FocusHighlight = 0x55FFFFFF;
inline constexpr uint32_t HoverHighlight = 0x33FFFFFF;

// Text.
inline constexpr int32_t DefaultFontSize = 18;
inline constexpr int32_t ControlFontSize = 20;
inline constexpr int32_t CaretHeight = 16;
inline constexpr uint32_t TextGlow = Black;

// The pointer and its hint box.
inline constexpr int32_t CursorSize = 32;
inline constexpr int32_t TooltipFontSize = 12;
inline constexpr int32_t TooltipPadding = 3;
inline constexpr uint32_t TooltipBackground = White;
inline constexpr uint32_t TooltipText = Black;

// The scroll thumb; the inset runs from its left edge to the viewport's right edge.
inline constexpr uint32_t ScrollThumb = White;
inline constexpr int32_t ScrollThumbInset = 10;
inline constexpr int32_t ScrollThumbWidth = 3;

// Trees.
inline constexpr int32_t TreeRowHeight = 23;
inline constexpr int32_t TreeIndent = 20;

// Charts.
inline constexpr uint32_t Curve = Accent;
inline constexpr uint32_t SavedCurve = 0xFFCCCCCC;
inline constexpr uint32_t LiveCurve = 0xFFFF0000;
inline constexpr uint32_t SampleLine = 0x77FFFFFF;
inline constexpr float CurveWidth = 2.0f;

}  // namespace Theme
