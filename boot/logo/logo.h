// The quiet-boot screen: the board's logo, other drivers' badges, and the hint that says how to enter setup.
#pragma once

#include "boot/logo/placement.h"

/// The mode that the last logo was drawn in. The launch goes back to it, since the boot graphics table refers to it.
inline Resolution gPostScreenResolution;

enum class LogoSizing {
  Natural,              ///< A picture larger than the screen is left out.
  NaturalChangingMode,  ///< The same, after trying a video mode closer to its size.
  Fitted,               ///< Scaled to 40 % of the screen.
};

/// Draws a BMP or JPEG file. Size, when given, gets the file's own width and height.
EFI_STATUS DrawLogoImage(ByteSpan File, Placement Where, intptr_t X, intptr_t Y, LogoSizing Sizing,
                         Resolution* Size = nullptr);

/// Draws one line in the console's font, while the logo is shown.
EFI_STATUS EFIAPI DrawPostGraphicsText(const char16_t* Text, intptr_t X, intptr_t Y, Placement Where,
                                       EFI_GRAPHICS_OUTPUT_BLT_PIXEL Foreground,
                                       EFI_GRAPHICS_OUTPUT_BLT_PIXEL Background);

// The entries of the logo hook. On a 4K screen the hint is a picture; a board may have either kind blanked again.
void DrawPostLogo();

/// Draws the fitted logo and its badges again in the current mode, and publishes them at their new place.
void RedrawFittedLogo();
void BlankSetupHint();
void DrawUhdHintImage();
void BlankUhdHintImage();

/// The handler of the badge boot flow.
EFI_STATUS DrawBadgeImage();
