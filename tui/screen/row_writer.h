// The inside of a flush. Firmware consoles are slow, so changes go out in few, long runs of one attribute, and the
// cursor and the attribute are set only when they have to be. It allocates nothing and so cannot fail.
#pragma once

#include <optional>

#include "platform/uefi/devices/console.h"

class RowWriter {
 public:
  explicit RowWriter(EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& Console) : mConsole(Console) {}

  // Brings one row of the console, and of the displayed image, up to date with the active image.
  void WriteChanges(int Row);

 private:
  int WriteNextRun(int Start, int RowEnd);
  void Write(int Start, int End);
  void MoveCursor(int Cell);

  EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL& mConsole;
  std::optional<uint8_t> mAttribute;
  std::optional<int> mCursorCell;
};
