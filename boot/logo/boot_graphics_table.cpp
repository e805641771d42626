#include "boot/logo/boot_graphics_table.h"

#include <algorithm>
#include <numeric>

#include "engine/boot_manager.h"
#include "engine/state.h"
#include "platform/protocols/logo_table.h"
#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/protocol.h"

namespace {

constexpr size_t BytesPerPixel = 3;
constexpr size_t RowAlignment = 4;
constexpr size_t MinimumImageBuffer = 4 << 20;

struct [[gnu::packed]] BmpHeader {
  static constexpr uint32_t FileHeaderSize = 14;

  char Signature[2] = {'B', 'M'};
  uint32_t FileSize;
  uint32_t Reserved = 0;
  uint32_t PixelOffset = sizeof(BmpHeader);
  uint32_t InfoSize = sizeof(BmpHeader) - FileHeaderSize;
  uint32_t Width;
  uint32_t Height;
  uint16_t Planes = 1;
  uint16_t BitsPerPixel = BytesPerPixel * 8;
  uint32_t Compression = 0;
  uint32_t DataSize;
  uint32_t DensityAndPalette[4] = {};
};
static_assert(sizeof(BmpHeader) == 54);

BGRT gTable;
PoolBuffer gImage;

void UpdateChecksum(BGRT& Table) {
  Table.Header.Checksum = 0;
  const ByteSpan Data = AsBytes(Table);
  Table.Header.Checksum = static_cast<uint8_t>(-std::accumulate(Data.begin(), Data.end(), 0));
}

BGRT BuildBootGraphicsTable(const PoolBuffer& Image, size_t X, size_t Y, bool Displayed) {
  BGRT Table{.Header = {.Signature = {'B', 'G', 'R', 'T'},
                        .Length = sizeof(BGRT),
                        .Revision = 1,
                        .Checksum = 0,
                        .OemId = {'V', 'O', 'R', 'M', 'E', 'X'},
                        .OemTableId = {"Q X V "},
                        .OemRevision = 1,
                        .CreatorId = {'Q', 'X', 'V', ' '},
                        .CreatorRevision = 1},
             .Version = 1,
             .Status = Displayed ? BGRT::Displayed : uint8_t{0},
             .ImageType = 0,
             .ImageAddress = reinterpret_cast<uintptr_t>(Image.data()),
             .ImageOffsetX = static_cast<uint32_t>(X),
             .ImageOffsetY = static_cast<uint32_t>(Y)};
  UpdateChecksum(Table);
  return Table;
}

bool Publish(const BGRT& Table) {
  auto* Acpi = LocateProtocol<EFI_ACPI_TABLE_PROTOCOL>();
  return Acpi && !EFI_ERROR(Acpi->InstallAcpiTable(Acpi, &Table, sizeof Table, &gBootGraphicsTableKey));
}

bool Withdraw() {
  auto* Acpi = LocateProtocol<EFI_ACPI_TABLE_PROTOCOL>();
  if (!Acpi || EFI_ERROR(Acpi->UninstallAcpiTable(Acpi, gBootGraphicsTableKey))) return false;
  gBootGraphicsTableKey = 0;
  return true;
}

EFI_STATUS EFIAPI LogoTableMarkNotDisplayed() {
  MarkBootGraphicsNotDisplayed();
  return EFI_SUCCESS;
}

}  // namespace

LOGO_TABLE_PROTOCOL gLogoTable{LogoTableMarkNotDisplayed};

PoolBuffer CaptureLogoAsBmp(const ScreenRect& Bounds) {
  const auto [X, Y, Width, Height] = Bounds;
  // Each row is padded to a whole number of words, and the sizes count exactly those rows: an operating system
  // that copies the file by its size then gets the logo and nothing behind it.
  const size_t Stride = (Width * BytesPerPixel + RowAlignment - 1) / RowAlignment * RowAlignment;
  const auto DataSize = static_cast<uint32_t>(Stride * Height);
  const auto FileSize = static_cast<uint32_t>(sizeof(BmpHeader) + DataSize);
  const PoolBuffer Pixels = PoolBuffer::Allocate(Width * Height * sizeof(EFI_GRAPHICS_OUTPUT_BLT_PIXEL));
  PoolBuffer File = PoolBuffer::Allocate(std::max<size_t>(FileSize, MinimumImageBuffer));
  if (!gGraphicsOutput || !Pixels || !File) return {};

  const auto Logo = PixelView::Of(Pixels, {Width, Height});
  if (EFI_ERROR(
          gGraphicsOutput->Blt(gGraphicsOutput, Logo.Pixels, EfiBltVideoToBltBuffer, X, Y, 0, 0, Width, Height, 0)))
    return {};

  WriteAt(File.Span(), 0,
          BmpHeader{.FileSize = FileSize,
                    .Width = static_cast<uint32_t>(Width),
                    .Height = static_cast<uint32_t>(Height),
                    .DataSize = DataSize});
  for (size_t Row = 0; Row < Height; ++Row) {
    uint8_t* Out = File.data() + sizeof(BmpHeader) + Row * Stride;
    for (const auto& Pixel : std::span{Logo.Row(Height - 1 - Row), Width}) {
      *Out++ = Pixel.Blue;
      *Out++ = Pixel.Green;
      *Out++ = Pixel.Red;
    }
  }
  return File;
}

void InstallBootGraphicsTable(PoolBuffer Image, size_t X, size_t Y, bool Displayed) {
  RemoveBootGraphicsTable();
  const BGRT Table = BuildBootGraphicsTable(Image, X, Y, Displayed);
  if (gBootGraphicsTable || !Publish(Table)) return;
  gTable = Table;
  gImage = std::move(Image);
  gBootGraphicsTable = &gTable;
}

void MarkBootGraphicsNotDisplayed() {
  if (!gBootGraphicsTable || !(gBootGraphicsTable->Status & BGRT::Displayed)) return;
  gBootGraphicsTable->Status = 0;
  UpdateChecksum(*gBootGraphicsTable);
  if (Withdraw()) Publish(*gBootGraphicsTable);
}

bool IsBootGraphicsDisplayed() { return gBootGraphicsTable && (gBootGraphicsTable->Status & BGRT::Displayed); }

void RemoveBootGraphicsTable() {
  if (!gBootGraphicsTable || !Withdraw()) return;
  gImage = {};
  gBootGraphicsTable = nullptr;
}
