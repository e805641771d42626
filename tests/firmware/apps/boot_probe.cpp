// A loader that reports what it was handed. It returns if its load options start with "return", and else stays.
// It writes to the debug port itself, so that it can be timed on other firmware too, in seconds or in instructions.
#include <optional>
#include <vector>

#include "platform/hardware/hardware.h"
#include "platform/uefi/devices/graphics.h"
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

/// Whether the screen shows the table's bitmap, where the table says, at this moment.
bool IsLogoOnScreen(const BGRT& Table) {
  constexpr size_t WidthOffset = 18, HeightOffset = 22, HeaderSize = 54;
  const auto* File = reinterpret_cast<const uint8_t*>(Table.ImageAddress);
  const uint32_t Width = *ReadAt<uint32_t>({File, HeaderSize}, WidthOffset);
  const uint32_t Height = *ReadAt<uint32_t>({File, HeaderSize}, HeightOffset);
  auto* Screen = LocateProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>();
  std::vector<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> Shown(size_t{Width} * Height);
  if (!Screen || Shown.empty() ||
      EFI_ERROR(Screen->Blt(Screen, Shown.data(), EfiBltVideoToBltBuffer, Table.ImageOffsetX, Table.ImageOffsetY, 0, 0,
                            Width, Height, 0)))
    return false;
  const size_t Stride = (size_t{Width} * 3 + 3) / 4 * 4;
  for (size_t Row = 0; Row < Height; ++Row) {
    const uint8_t* Bgr = File + HeaderSize + (Height - 1 - Row) * Stride;
    for (size_t Column = 0; Column < Width; ++Column, Bgr += 3) {
      const auto& Pixel = Shown[Row * Width + Column];
      if (Pixel.Blue != Bgr[0] || Pixel.Green != Bgr[1] || Pixel.Red != Bgr[2]) return false;
    }
  }
  return true;
}

void ReportBootGraphicsTables() {
  const auto* Rsdp = static_cast<const uint8_t*>(FindConfigurationTable(ACPI_20_TABLE_GUID));
  const ByteSpan Xsdt = TableAt(*ReadAt<uint64_t>({Rsdp, RsdpSize}, XsdtAddressOffset));
  std::string Digits;
  std::optional<bool> Shown;
  for (const uint64_t Address : ReadArray<uint64_t>(Xsdt.subspan(sizeof(ACPI_TABLE_HEADER)))) {
    if (ByteReader{TableAt(Address)}.AsciiField(4) != "BGRT") continue;
    for (const uint8_t Byte : TableAt(Address)) Digits += FormatAscii("%02x", Byte);
    Shown = IsLogoOnScreen(*reinterpret_cast<const BGRT*>(Address));
  }
  Report("probe: bgrt=" + Digits);
  if (Shown) Report(FormatAscii("probe: logo on screen=%d", int{*Shown}));
}

}  // namespace

EFI_STATUS TestMain(EFI_HANDLE Image, EFI_SYSTEM_TABLE*) {
  // Under QEMU's instruction counting, the counter tells how many instructions the firmware took to get here.
  Report(FormatAscii("probe: counter=%llu", Hardware::ReadTimeStampCounter()));
  const auto* Self = HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(Image);
  const ByteSpan Data{static_cast<const uint8_t*>(Self->LoadOptions), Self->LoadOptionsSize};
  const std::u16string Options = ByteReader{Data}.Utf16Field(Data.size() / sizeof(char16_t));
  const auto Current = NvramVariable{u"BootCurrent", EFI_GLOBAL_VARIABLE}.ReadValue<uint16_t>();

  Report(FormatAscii("probe: current=%04X options=%s", Current.value_or(0xFFFF), Options));
  ReportBootGraphicsTables();
  if (!Options.starts_with(u"return")) Hardware::Halt();
  return EFI_SUCCESS;
}
