// The look of the graphical setup: every colour (ARGB) and the shared metrics, in pixels of the design screen.
#pragma once

#include <array>
#include <cstdint>

namespace Theme {

// The screen that all layouts are drawn for.
inline constexpr int32_t DesignWidth = 1024;
inline constexpr int32_t DesignHeight = 768;
inline constexpr int32_t Grid = 8;
// Every full screen has a header band above this line and a footer band below the other.
inline constexpr int32_t FrameHeaderHeight = 88;
inline constexpr int32_t FrameFooterTop = 728;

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

inline constexpr uint32_t FocusHighlight = 0x55FFFFFF;
inline constexpr uint32_t HoverHighlight = 0x33FFFFFF;

// The frame of a control in each of its looks.
inline constexpr int32_t FrameInset = 3;
inline constexpr uint32_t Outline = 0xFF5A5D61;
inline constexpr uint32_t FocusOutline = Accent;
inline constexpr uint32_t HoverOutline = White;
inline constexpr uint32_t DisabledOutline = Border;
inline constexpr uint32_t Fill = WithAlpha(White, 0x12);
inline constexpr uint32_t FocusFill = WithAlpha(Accent, 0x1E);
inline constexpr uint32_t HoverFill = WithAlpha(White, 0x22);
inline constexpr uint32_t DisabledFill = WithAlpha(White, 0x06);
inline constexpr uint32_t FieldFill = WithAlpha(White, 0x33);  // An edit box's frame at rest and under the pointer.
inline constexpr int32_t FieldTextInset = 12;                  // From the edge of an edit box or a drop-down.
inline constexpr int32_t RowTextInset = 8;

// The frame of a free-standing window.
inline constexpr uint32_t WindowFill = WithAlpha(White, 0x80);
inline constexpr uint32_t WindowOutline = 0xFF404040;
// The frame and the empty picture of the window that hosts another driver's input panel.
inline constexpr uint32_t InputPanelFrame = 0xFFF08040;
inline constexpr uint32_t InputPanelBackground = 0xFFEFEFEF;
// A card that lies over the page, with dark text.
inline constexpr uint32_t CardFill = 0xFFDDE1E4;

// Lists.
inline constexpr uint32_t RowFocus = WithAlpha(Accent, 0x66);
inline constexpr uint32_t RowHover = WithAlpha(White, 0x22);
inline constexpr uint32_t LockedAlertText = 0xFFFF0037;
inline constexpr int32_t DropDownArrowSize = 16;

// Gauges.
inline constexpr uint32_t ProgressTrack = Border;
inline constexpr uint32_t ProgressFill = 0xFFF08040;
inline constexpr uint32_t DialMajorTick = 0xFFD06515;
inline constexpr uint32_t DialMinorTick = SecondaryText;

// Text.
inline constexpr int32_t DefaultFontSize = 18;
inline constexpr int32_t ControlFontSize = 20;
inline constexpr int32_t ToggleFontSize = 14;
inline constexpr int32_t ImageLabelFontSize = 9;
inline constexpr int32_t CaretHeight = 16;
inline constexpr uint32_t TextGlow = Black;

// What the colour escapes in texts select, from code 30 on.
inline constexpr uint8_t FirstTextColourCode = 30;
inline constexpr std::array<uint32_t, 16> TextColours{
    Black,      0xFFFF0037, 0xFF178918, 0xFFFFF100, 0xFF5BEBE5, 0xFFF421CC, 0xFF08E0E0, SecondaryText,
    0xFF101010, 0xFF1010FF, 0xFF10FF10, 0xFF10FFFF, 0xFFFF1010, 0xFFFF10F0, 0xFFFFFF10, White};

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

inline constexpr int32_t SeparatorThickness = 2;

// Trees.
inline constexpr int32_t TreeRowHeight = 23;
inline constexpr int32_t TreeIndent = 20;

// Charts.
inline constexpr uint32_t Curve = Accent;
inline constexpr uint32_t SavedCurve = 0xFFCCCCCC;
inline constexpr uint32_t LiveCurve = 0xFFFF0000;
inline constexpr uint32_t SampleLine = 0x77FFFFFF;
inline constexpr float CurveWidth = 2.0f;

// The pages of setup.
inline constexpr uint32_t Hairline = 0xFF2C2F32;
inline constexpr uint32_t SoftText = 0xFFCDD1D4;
inline constexpr uint32_t PageRowFocus = WithAlpha(Accent, 0x24);
inline constexpr uint32_t PageRowHover = WithAlpha(White, 0x10);
inline constexpr int32_t TitleFontSize = 18;
inline constexpr int32_t PromptFontSize = 15;
inline constexpr int32_t BodyFontSize = 14;
inline constexpr int32_t ToolFontSize = 13;
inline constexpr int32_t NoteFontSize = 12;
inline constexpr int32_t ToolIconSize = 18;
inline constexpr int32_t FieldHeight = 32;
inline constexpr int32_t RowMargin = 4;  // Above and below a row's fields.
inline constexpr int32_t TabHeight = 48;
inline constexpr int32_t PageWidth = 808;      // Of a question's row.
inline constexpr int32_t PageAreaWidth = 828;  // With the scroll thumb.
inline constexpr int32_t PageHeight = 440;
inline constexpr int32_t MonitorWidth = 156;

// Dialogs: a band across the dimmed screen.
inline constexpr int32_t OverlayHeight = 786;
inline constexpr uint8_t DimmerAlpha = 70;
inline constexpr int32_t BandTop = 229;
inline constexpr int32_t BandHeight = 350;
inline constexpr uint32_t DialogSeparator = 0xFF777777;
inline constexpr int32_t ButtonWidth = 130;
inline constexpr int32_t ButtonHeight = 35;
inline constexpr uint32_t AccentFill = WithAlpha(Accent, 0xCC);
inline constexpr uint32_t TextOnAccent = 0xFF05181A;

}  // namespace Theme
