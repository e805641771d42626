#include "tui/core/color_scheme.h"

#include <bit>

#include "engine/hooks.h"

TextScheme GetTextScheme() {
  return gTextSchemeOverride ? *gTextSchemeOverride : std::bit_cast<TextScheme>(InvokeTextColorsHook());
}
