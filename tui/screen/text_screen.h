// The text screen. Everything is drawn into an image in memory; a flush sends the console only what differs from a
// second image, the one that the console shows. Without a console, whatever would talk to it does nothing.
#pragma once

#include <array>
#include <memory>

#include "platform/uefi/devices/console.h"

// Console attributes. An attribute is a foreground ORed with a background.
namespace TextColor {
constexpr uint8_t Black = EFI_BLACK;
constexpr uint8_t Blue = EFI_BLUE;
constexpr uint8_t Cyan = EFI_CYAN;
constexpr uint8_t LightGray = EFI_LIGHTGRAY;
constexpr uint8_t DarkGray = EFI_DARKGRAY;
constexpr uint8_t White = EFI_WHITE;
constexpr uint8_t OnBlack = EFI_TEXT_ATTR(0, EFI_BLACK);
constexpr uint8_t OnBlue = EFI_TEXT_ATTR(0, EFI_BLUE);
constexpr uint8_t OnGreen = EFI_TEXT_ATTR(0, EFI_GREEN);
constexpr uint8_t OnRed = EFI_TEXT_ATTR(0, EFI_RED);
constexpr uint8_t OnLightGray = EFI_TEXT_ATTR(0, EFI_LIGHTGRAY);
constexpr uint8_t ForegroundMask = 0x0F;
constexpr uint8_t BackgroundMask = 0xF0;
constexpr uint8_t Default = LightGray | OnBlack;
constexpr uint8_t Highlight = White | OnBlack;
constexpr uint8_t Keep = 0x00;  // Given to a text drawer: the cells keep the attributes they have.
}  // namespace TextColor

constexpr int MaxScreenColumns = 100;
constexpr int MaxScreenRows = 31;
constexpr int FallbackScreenColumns = 80;
constexpr int FallbackScreenRows = 24;

// Rows are packed with the current column count (see TextCellIndex). A wide glyph is stored in the first of its two
// cells; the second is never output.
struct TEXT_SCREEN_BUFFER {
  static constexpr int CellCount = MaxScreenColumns * MaxScreenRows;

  std::array<uint8_t, CellCount> CellAttributes{};
  std::array<char16_t, CellCount> CellChars{};

  void Fill(char16_t Character, uint8_t Attribute) {
    CellChars.fill(Character);
    CellAttributes.fill(Attribute);
  }
};

extern TEXT_SCREEN_BUFFER gActiveScreenBuffer;
extern TEXT_SCREEN_BUFFER gDisplayedScreenBuffer;

// The part of the images in use. Change it only through SetTextScreenSize.
extern int gScreenColumns;
extern int gScreenRows;

inline int TextCellIndex(int Column, int Row) { return Row * gScreenColumns + Column; }

// A size beyond what the images hold is cut to that. The console's mode is left alone.
void SetTextScreenSize(size_t Columns, size_t Rows);

// Switches the console to the mode of the screen's size; if it has none, both fall back to 80 x 24.
EFI_STATUS SetTextModeForScreenSize();

// Starts both images afresh, so that every row is written whole when it is next flushed.
void AllocateTextScreenBuffers();

void ClearActiveScreenBuffer();
void ClearTextScreen();
void ClearGraphicsScreen();

using SavedTextScreen = std::unique_ptr<const TEXT_SCREEN_BUFFER>;
SavedTextScreen SaveTextScreen();

// Rewrites the whole console from the copy. Nothing happens for an empty one.
void RestoreTextScreen(SavedTextScreen Saved);

// Whoever draws marks the rows (both inclusive) before the next flush; the drawing primitives do not.
void MarkTextRowsDirty(int Top, int Bottom);
void MarkTextScreenDirty();
void FlushTextScreen();
