/*
 * Reads a glyph package from a raw section in the firmware volumes and registers it with the HII
 * database, under no driver handle; without the database or the glyphs it returns EFI_NOT_FOUND.
 */
#include "board/console_font/console_font.h"

#include "platform/uefi/formats/firmware_volume.h"
#include "platform/uefi/hii/hii.h"
#include "platform/uefi/protocol.h"

namespace Board {

EFI_STATUS ConsoleFontEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  constexpr EFI_GUID GlyphsFile = "3C5A9F12-7B48-4E0D-A6D1-90E2C4B7F358"_guid;
  auto* Database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  const PoolBuffer Glyphs = ReadRawSectionFromVolumes(GlyphsFile);
  if (!Database || !Glyphs) return EFI_NOT_FOUND;
  EFI_HII_HANDLE Handle = nullptr;
  return Database->NewPackageList(Database, Glyphs.data(), nullptr, &Handle);
}

}  // namespace Board
