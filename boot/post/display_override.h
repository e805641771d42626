// The board's own POST display, if it has one.
#pragma once

#include "platform/protocols/boot/post_display_override.h"

/// Null when there is none. Each call hands it the current state, so call this before every use.
POST_DISPLAY_OVERRIDE_PROTOCOL* LocatePostDisplayOverride();
