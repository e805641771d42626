// What moving the focus by one row costs, and how much memory a tour of setup needs.
#include <algorithm>
#include <chrono>

#include "gui/pages/model/shown_page.h"
#include "gui/pages/screens/main_frame.h"
#include "tests/support/setup.h"

namespace {

using namespace Host;

constexpr int Moves = 60;
constexpr double Mebibyte = 1 << 20;

// On the host, `new` takes from the heap what it takes from the pool in the firmware.
size_t MemoryInUse() { return HeapBytes(); }

void MeasureFocusMoves() {
  OpenPath("Advanced", {"CPU Configuration"});
  Keyboard().Press(SCAN_DOWN);
  std::vector<double> Milliseconds;
  size_t MostPixels = 0;
  for (int Move = 0; Move < Moves; ++Move) {
    const size_t PixelsBefore = Screen().PixelsWritten;
    const auto Start = std::chrono::steady_clock::now();
    // The direction turns every six moves: moves 0 to 5 go down, 6 to 11 up, and so on, so the
    // focus swings over the same few rows.
    Keyboard().Queue({Move / 6 % 2 ? SCAN_UP : SCAN_DOWN, CHAR_NULL});
    // The time runs from queueing the key to the first pixel written, not to the end of the
    // drawing.
    Cpu().RunUntil([&] { return Screen().PixelsWritten != PixelsBefore; });
    Milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
    // Runs on untimed, so that pixels written after the first ones still enter this move's count.
    Cpu().RunFor(KeyboardDevice::KeyPause);
    MostPixels = std::max(MostPixels, Screen().PixelsWritten - PixelsBefore);
  }
  std::ranges::sort(Milliseconds);
  ReportFigure("Focus to the next row, time", Milliseconds[Moves / 2], 2, "ms");
  ReportFigure("Focus to the next row, part of the screen", 100.0 * MostPixels / Screen().Pixels.size(), 25, "%");
}

// Walks through the tabs and then the function keys, and returns the highest heap use seen, in
// bytes. It is an absolute figure, from which the caller subtracts its baseline.
size_t FindPeakOfTour() {
  size_t Peak = 0;
  const auto Press = [&](auto Key) {
    Keyboard().Press(Key);
    // Sampled before SettleSetup, so a reading is what is in use straight after the key press.
    Peak = std::max(Peak, MemoryInUse());
    SettleSetup();
  };
  for (size_t Tabs = FindFrameNode(FrameId::TabBar)->Children.size(); Tabs > 0; --Tabs) {
    for (const auto Key : {SCAN_RIGHT, SCAN_END}) Press(Key);
  }
  for (const auto Key : {SCAN_F1, SCAN_F3, SCAN_F6, SCAN_F9, SCAN_F10, SCAN_F7}) {
    Press(Key);
    Press(SCAN_ESC);
  }
  return Peak;
}

}  // namespace

int main() {
  PowerOn();
  Log().Recording = false;
  StartSetupDriver();
  // Taken after the driver starts but before setup is entered, so the peak includes what entering
  // allocates and leaves out the driver's start.
  const size_t Before = MemoryInUse();
  EnterGraphicalSetup();
  MeasureFocusMoves();
  ReportFigure("Setup's memory at its peak", (FindPeakOfTour() - Before) / Mebibyte, 48, "MiB");
  LeaveGraphicalSetup();
}
