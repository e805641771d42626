// A loader that reports what it was handed. It returns if its load options start with "return", and else stays.
// It writes to the debug port itself, so that it can be timed on other firmware too.
#include "platform/hardware/hardware.h"
#include "platform/uefi/image.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/system/acpi.h"
#include "platform/uefi/text/print.h"
#include "platform/uefi/variable.h"

namespace {

constexpr uint16_t DebugPort = 0x402;
constexpr size_t RsdpSize = 36;
constexpr size_t XsdtAddressOffset = 24;

void Report(const std::string& Line) {
  for (const char Character : Line + '\n') Hardware::WritePort8(DebugPort, Character);
}

ByteSpan TableAt(uint64_t Address) {
  return {reinterpret_cast<const uint8_t*>(Address), reinterpret_cast<const ACPI_TABLE_HEADER*>(Address)->Length};
}

void ReportBootGraphicsTables() {
  const auto* Rsdp = static_cast<const uint8_t*>(FindConfigurationTable(ACPI_20_TABLE_GUID));
  const ByteSpan Xsdt = TableAt(*ReadAt<uint64_t>({Rsdp, RsdpSize}, XsdtAddressOffset));
  std::string Digits;
  for (const uint64_t Address : ReadArray<uint64_t>(Xsdt.subspan(sizeof(ACPI_TABLE_HEADER)))) {
    if (ByteReader{TableAt(Address)}.AsciiField(4) != "BGRT") continue;
    for (const uint8_t Byte : TableAt(Address)) Digits += FormatAscii("%02x", Byte);
  }
  Report("probe: bgrt=" + Digits);
}

}  // namespace

EFI_STATUS TestMain(EFI_HANDLE Image, EFI_SYSTEM_TABLE*) {
  const auto* Self = HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(Image);
  const ByteSpan Data{static_cast<const uint8_t*>(Self->LoadOptions), Self->LoadOptionsSize};
  const std::u16string Options = ByteReader{Data}.Utf16Field(Data.size() / sizeof(char16_t));
  const auto Current = NvramVariable{u"BootCurrent", EFI_GLOBAL_VARIABLE}.ReadValue<uint16_t>();

  Report(FormatAscii("probe: current=%04X options=%s", Current.value_or(0xFFFF), Options));
  ReportBootGraphicsTables();
  if (!Options.starts_with(u"return")) Hardware::Halt();
  return EFI_SUCCESS;
}
