// What a USB device tells the pointer driver. The same bytes serve as its descriptors and as its reports.
#include "board/pointer/hid_report.h"

#include "board/pointer/pointer_tracker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const ByteSpan Input{Data, Size};
  Board::FindHidReportDescriptorLength(Input, 0);
  const auto Layout = Board::ParseHidReportDescriptor(Input);
  Board::PointerTracker Tracker;
  Tracker.SetRange({0, 1024}, {0, 768});
  for (size_t Start = 0; Layout && Start <= Size; ++Start) {
    if (const auto Report = Board::DecodeHidReport(*Layout, Input.subspan(Start))) Tracker.Submit(*Report);
  }
  return 0;
}
