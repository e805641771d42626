// Finds the pointer's fields in a HID report descriptor, and reads them from reports. Both come from the device.
#pragma once

#include <optional>

#include "board/pointer/pointer_input.h"
#include "platform/uefi/base.h"

namespace Board {

struct HidField {
  uint32_t BitOffset = 0;
  uint32_t Bits = 0;  // 0 when the device has no such field
  int32_t Minimum = 0;
  int32_t Maximum = 0;
  bool IsRelative = false;
};

struct HidPointerLayout {
  uint8_t ReportId = 0;  // 0 when reports do not start with one
  HidField X;
  HidField Y;
  HidField Wheel;
  std::array<HidField, 3> Buttons;
};

// The first report of a mouse or pointer collection that has both axes.
std::optional<HidPointerLayout> ParseHidReportDescriptor(ByteSpan Descriptor);
// Nothing for a report that has another id or is too short.
std::optional<PointerInput> DecodeHidReport(const HidPointerLayout& Layout, ByteSpan Report);

// How long the report descriptor of an interface is, from the device's whole configuration descriptor. 0 if unknown.
uint16_t FindHidReportDescriptorLength(ByteSpan Configuration, uint8_t InterfaceNumber);

}  // namespace Board
