#include "gui/pages/board/sensor_texts.h"

#include "gui/pages/board/board_info.h"
#include "platform/uefi/text/print.h"

namespace {

constexpr size_t CpuNameLineLength = 37;
constexpr uint32_t RpmPerLimitStep = 100;
constexpr uint32_t Ten = 10, Hundred = 100, Thousand = 1000;  // Decimal places of tenths and thousandths.

}  // namespace

std::u16string NotAvailableText() { return std::u16string(BoardTextColour::Label) + u"N/A"; }

std::u16string FormatMegahertz(uint32_t Megahertz) { return Format(u"%d MHz", Megahertz); }

std::u16string FormatTenthsOfMegahertz(uint32_t Tenths) { return Format(u"%d.%d MHz", Tenths / Ten, Tenths % Ten); }

std::u16string FormatMemorySummary(uint32_t Megabytes, uint32_t Megahertz) {
  return Format(u"%d MB (DDR4 %dMHz)", Megabytes, Megahertz);
}

std::u16string FormatDimm(std::u16string_view PartNumber, uint32_t Megabytes, uint32_t Megahertz) {
  return Format(u"%s %dMB %dMHz", std::u16string(PartNumber), Megabytes, Megahertz);
}

std::u16string FormatVolts(uint32_t Millivolts) {
  return Format(u"%d.%03d V", Millivolts / Thousand, Millivolts % Thousand);
}

std::u16string FormatRatio(uint32_t Thousandths) {
  const uint32_t Whole = Thousandths / Thousand, Fraction = Thousandths % Thousand;
  if (Fraction == 0) return Format(u"%dx", Whole);
  if (Fraction % Hundred == 0) return Format(u"%d.%dx", Whole, Fraction / Hundred);
  if (Fraction % Ten == 0) return Format(u"%d.%02dx", Whole, Fraction / Ten);
  return Format(u"%d.%03dx", Whole, Fraction);
}

std::u16string FormatCpuName(std::string_view Brand) {
  std::u16string Name = Widen(Brand);
  if (Name.size() <= CpuNameLineLength) return Name;
  const size_t Blank = std::u16string_view(Name).substr(0, CpuNameLineLength + 1).rfind(u' ');
  if (Blank != std::u16string::npos) Name[Blank] = u'\n';
  return Name;
}

std::u16string MarkOutOfRange(std::u16string Text, bool OutOfRange) {
  return OutOfRange ? std::u16string(BoardTextColour::Warning) + Text : Text;
}

std::u16string FormatFanSpeed(uint32_t Rpm, uint8_t LowerLimit) {
  if (Rpm == 0) return NotAvailableText();
  const uint32_t Limit = (LowerLimit + 1u) * RpmPerLimitStep;
  return MarkOutOfRange(Format(u"%d RPM", Rpm), LowerLimit != 0 && Rpm <= Limit);
}
