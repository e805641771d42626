// Writes the console's glyphs to the trace, so that the harness can read text from screenshots.
#include <algorithm>

#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/hii/hii.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"

namespace {

void TracePackage(ByteSpan Package) {
  constexpr size_t BytesPerLine = 1024;
  constexpr char Digits[] = "0123456789abcdef";
  Trace("font: package");
  for (ByteReader In{Package}; !In.AtEnd();) {
    std::string Line;
    for (const uint8_t Byte : In.Bytes(std::min(In.Remaining(), BytesPerLine)))
      Line += {Digits[Byte / 16], Digits[Byte % 16]};
    Trace("font= %s", Line);
  }
}

void TraceFonts(EFI_HII_DATABASE_PROTOCOL* Database, EFI_HII_HANDLE Handle) {
  size_t Size = 0;
  Database->ExportPackageLists(Database, Handle, &Size, &Size);
  Bytes List(Size);
  Database->ExportPackageLists(Database, Handle, &Size, List.data());
  ByteReader In{ByteSpan{List}.subspan(sizeof(EFI_HII_PACKAGE_LIST_HEADER))};
  while (const auto Header = ReadAt<EFI_HII_PACKAGE_HEADER>(ByteSpan{List}.last(In.Remaining()))) {
    const ByteSpan Package = In.Bytes(Header->Length);
    if (Header->Type == EFI_HII_PACKAGE_SIMPLE_FONTS) TracePackage(Package);
  }
}

}  // namespace

EFI_STATUS TestMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  auto* Database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  std::array<EFI_HII_HANDLE, 16> Handles{};
  size_t Size = sizeof(Handles);
  if (!EFI_ERROR(Database->ListPackageLists(Database, EFI_HII_PACKAGE_SIMPLE_FONTS, nullptr, &Size, Handles.data()))) {
    for (EFI_HII_HANDLE Handle : std::span{Handles}.first(Size / sizeof(EFI_HII_HANDLE))) TraceFonts(Database, Handle);
  }
  Trace("font: end");
  return EFI_SUCCESS;
}
