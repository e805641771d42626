#include "tui/screen/text_screen.h"

#include <algorithm>
#include <optional>

#include "engine/state.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/devices/graphics.h"
#include "platform/uefi/services.h"
#include "tui/screen/row_writer.h"

TEXT_SCREEN_BUFFER gActiveScreenBuffer;
TEXT_SCREEN_BUFFER gDisplayedScreenBuffer;
int gScreenColumns = MaxScreenColumns;
int gScreenRows = MaxScreenRows;

namespace {

struct RowRange {
  int First;
  int Last;
};
std::optional<RowRange> gDirtyRows;

// The flush must know when the console was wiped, or it would skip redrawing what was there before.
void NoteConsoleWiped() { gDisplayedScreenBuffer.Fill(u' ', TextColor::Default); }

size_t FindTextModeOfScreenSize(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL* Console) {
  const size_t ModeCount = Console->Mode->MaxMode;
  for (size_t Mode = 0; Mode < ModeCount; ++Mode) {
    size_t Columns = 0;
    size_t Rows = 0;
    if (EFI_ERROR(Console->QueryMode(Console, Mode, &Columns, &Rows))) continue;
    if (Columns == static_cast<size_t>(gScreenColumns) && Rows == static_cast<size_t>(gScreenRows)) return Mode;
  }
  return ModeCount;
}

}  // namespace

void SetTextScreenSize(size_t Columns, size_t Rows) {
  gScreenColumns = static_cast<int>(std::clamp<size_t>(Columns, 1, MaxScreenColumns));
  gScreenRows = static_cast<int>(std::clamp<size_t>(Rows, 1, MaxScreenRows));
}

EFI_STATUS SetTextModeForScreenSize() {
  auto* Console = gST->ConOut;
  if (!Console) return EFI_SUCCESS;
  Console->Reset(Console, false);
  NoteConsoleWiped();
  if (!EFI_ERROR(Console->SetMode(Console, FindTextModeOfScreenSize(Console)))) return EFI_SUCCESS;
  SetTextScreenSize(FallbackScreenColumns, FallbackScreenRows);
  return Console->SetMode(Console, 0);
}

void AllocateTextScreenBuffers() {
  gDisplayedScreenBuffer.Fill(0, 0);
  ClearActiveScreenBuffer();
}

void ClearActiveScreenBuffer() { gActiveScreenBuffer.Fill(u' ', TextColor::Default); }

void ClearTextScreen() {
  ClearActiveScreenBuffer();
  if (auto* Console = gST->ConOut) {
    Console->EnableCursor(Console, false);
    Console->SetAttribute(Console, TextColor::Default);
    Console->ClearScreen(Console);
    NoteConsoleWiped();
  }
  MarkTextScreenDirty();
}

void ClearGraphicsScreen() {
  auto* Graphics = gGraphicsOutput;
  if (!Graphics) return;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL Black{};
  const auto& Mode = *Graphics->Mode->Info;
  Graphics->Blt(Graphics, &Black, EfiBltVideoFill, 0, 0, 0, 0, Mode.HorizontalResolution, Mode.VerticalResolution, 0);
}

SavedTextScreen SaveTextScreen() { return std::make_unique<TEXT_SCREEN_BUFFER>(gActiveScreenBuffer); }

void RestoreTextScreen(SavedTextScreen Saved) {
  if (!Saved) return;
  gActiveScreenBuffer = *Saved;
  gDisplayedScreenBuffer.Fill(0, 0);
  MarkTextScreenDirty();
  FlushTextScreen();
}

void MarkTextRowsDirty(int Top, int Bottom) {
  RowRange Rows{std::min(Top, Bottom), std::max(Top, Bottom)};
  if (gDirtyRows) Rows = {std::min(Rows.First, gDirtyRows->First), std::max(Rows.Last, gDirtyRows->Last)};
  gDirtyRows = Rows;
}

void MarkTextScreenDirty() { MarkTextRowsDirty(0, gScreenRows - 1); }

void FlushTextScreen() {
  if (!gDirtyRows || !gST->ConOut) return;
  const int First = std::max(gDirtyRows->First, 0);
  const int Last = std::min(gDirtyRows->Last, gScreenRows - 1);
  gDirtyRows.reset();

  RowWriter Writer{*gST->ConOut};
  for (int Row = First; Row <= Last; ++Row) Writer.WriteChanges(Row);
}
