// The state of POST that only the boot manager changes. What the engine reads too is in engine/state.h.
#pragma once

#include "platform/protocols/boot/post_display_override.h"
#include "platform/uefi/event.h"

constexpr size_t ConsoleGlyphWidth = 8;
constexpr size_t ConsoleGlyphHeight = 19;

inline POST_FLAGS gPostFlags{};

/// The logo is on screen, rather than the text screen.
inline bool gQuietBootActive = false;
/// False while setup owns the screen.
inline bool gPostScreenActive = true;

/// A timer that must not fire once POST is over, such as the one that closes a boot flow's message.
inline Event gPendingPostTimer;

inline void ClosePendingPostTimer() { gPendingPostTimer.CloseEventAndNull(); }
