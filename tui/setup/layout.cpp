#include "tui/setup/layout.h"

#include "tui/screen/text_screen.h"

namespace {

using namespace TextColor;
using enum TuiFrameType;

constexpr int NarrowPromptWidth = 24;
constexpr TUI_FRAME_LAYOUT NarrowFrames[] = {
    // Type, width, height, row, column, colours.
    {Title, 80, 1, 0, 0, White, OnBlue},         {TabBar, 80, 1, 1, 0, LightGray, OnBlue},
    {Main, 51, 20, 3, 1, Blue, OnLightGray},     {ItemHelp, 25, 9, 3, 54, Blue, OnLightGray},
    {KeyHelp, 25, 9, 13, 54, Blue, OnLightGray}, {Status, 80, 1, 23, 0, LightGray, OnBlue},
};

constexpr int WidePromptWidth = 37;
constexpr TUI_FRAME_LAYOUT WideFrames[] = {
    {Title, 100, 1, 0, 0, White, OnBlue},         {TabBar, 100, 1, 1, 0, LightGray, OnBlue},
    {Main, 64, 26, 3, 1, Blue, OnLightGray},      {ItemHelp, 32, 11, 3, 67, Blue, OnLightGray},
    {KeyHelp, 32, 13, 16, 67, Blue, OnLightGray}, {Status, 100, 1, 30, 0, LightGray, OnBlue},
};

}  // namespace

int gPromptWidth = NarrowPromptWidth;
std::span<const TUI_FRAME_LAYOUT> gFrameLayout = NarrowFrames;

void SetTextModeAndLayout() {
  SetTextModeForScreenSize();
  const bool Wide = gScreenColumns == MaxScreenColumns;
  gPromptWidth = Wide ? WidePromptWidth : NarrowPromptWidth;
  gFrameLayout = Wide ? WideFrames : NarrowFrames;
}
