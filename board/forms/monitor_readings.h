// The hardware monitor's present readings, shown as the texts of the monitor page's first options. They follow the
// chip once a second from when setup first opens: each change rewrites a text in every language, which a boot
// should not wait for.
#pragma once

#include <string>

#include "board/common/forms.h"

namespace Board {

enum class ReadingKind : uint8_t {
  Temperature,  // Tenths of a degree Celsius.
  FanSpeed,     // Revolutions per minute.
  Voltage,      // Millivolts.
};

// How a reading in the chip's units reads on the page. The chip gives 0 for a sensor that it lacks and for a fan
// that stands still, which read "N/A".
std::u16string FormatReading(ReadingKind Kind, uint32_t Value);

// Shows the readings now and keeps them current. A text is set only when it changed.
void StartMonitorReadings(const FORMS_PROTOCOL& Forms);

}  // namespace Board
