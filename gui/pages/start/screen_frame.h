// The frame of the start screen and the two boot screens: the header with the logo, the screen's title and a line that
// says what can be done here, and the footer with the version.
#pragma once

#include "gui/pages/model/layout.h"

namespace ScreenFrame {
inline constexpr int32_t HeaderHeight = Theme::FrameHeaderHeight;
inline constexpr int32_t FooterTop = Theme::FrameFooterTop;
inline constexpr int32_t FooterHeight = Theme::DesignHeight - FooterTop;
inline constexpr int32_t EdgeMargin = 24;
inline constexpr int32_t ContentLeft = 90;
inline constexpr int32_t ContentTop = HeaderHeight + 2 * Theme::Grid;
inline constexpr int32_t ContentWidth = Theme::DesignWidth - 2 * ContentLeft;
inline constexpr int32_t ContentBottom = FooterTop - 2 * Theme::Grid;
// Of the one push button in the footer, at its right end.
inline constexpr int32_t FooterButtonX = Theme::DesignWidth - EdgeMargin - Theme::ButtonWidth;
inline constexpr int32_t FooterButtonY = FooterTop + (FooterHeight - Theme::ButtonHeight) / 2;
// Of the large pictures on the start screen's buttons.
inline constexpr int32_t CardIconSize = 96;
}  // namespace ScreenFrame

// Like BuildPageTree; the screen's rows lie over the frame's.
PAGE_NODE& BuildFramedScreen(NodeRef& Tree, std::span<const LAYOUT_ROW> Rows, EFI_STRING_ID Title, EFI_STRING_ID Hint);
