#include "update/net/http/zip.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>

#include "platform/runtime/library_guard.h"
#include "platform/uefi/formats/bytes.h"
#include "update/net/base/debug.h"
#include "update/net/base/text.h"

namespace {

struct LocalEntry {
  uint32_t Crc;
  uint32_t UnpackedSize;
  std::string_view Name;
  ByteSpan Packed;
};

std::optional<LocalEntry> ParseLocalEntry(ByteSpan Archive) {
  constexpr size_t CrcOffset = 14;
  ByteReader In{Archive};
  In.Seek(CrcOffset);
  LocalEntry Entry{.Crc = In.U32()};
  const uint32_t PackedSize = In.U32();
  Entry.UnpackedSize = In.U32();
  const uint16_t NameLength = In.U16();
  const uint16_t ExtraLength = In.U16();
  Entry.Name = AsText(In.Bytes(NameLength));
  In.Skip(ExtraLength);
  Entry.Packed = In.Bytes(PackedSize);
  if (!In.Ok() || Entry.Name.empty() || Entry.UnpackedSize > MaxDownloadSize) return std::nullopt;
  return Entry;
}

// Returns the bytes produced. Damaged data just leaves the output short.
size_t InflateRaw(ByteSpan Packed, std::span<uint8_t> Output) {
  constexpr size_t SliceSize = 64 << 10;
  z_stream Stream{.next_in = Packed.data(), .avail_in = static_cast<uInt>(Packed.size()), .next_out = Output.data()};
  int Result = Guarded([&] { return inflateInit2(&Stream, -MAX_WBITS); });
  while (Result == Z_OK && Stream.total_out < Output.size()) {
    Stream.avail_out = static_cast<uInt>(std::min(SliceSize, Output.size() - Stream.total_out));
    Result = Guarded(inflate, &Stream, Z_NO_FLUSH);
  }
  Guarded(inflateEnd, &Stream);
  return Stream.total_out;
}

bool HasCrc(ByteSpan Data, uint32_t Expected) {
  uint32_t Crc = 0;
  // Nothing has the CRC 0, which is also what a header says that leaves its sizes to a data descriptor.
  if (!Data.empty() && !EFI_ERROR(gBS->CalculateCrc32(Data.data(), Data.size(), &Crc)) && Crc == Expected) return true;
  return Refuse("Check CRC32 error: %x != %x\n", Expected, Crc);
}

}  // namespace

EFI_STATUS UnzipRom(ByteSpan Archive, ZipMember& Member) {
  NetDebugPrint("Unzip ROM \n");
  const auto Entry = ParseLocalEntry(Archive);
  if (!Entry) return EFI_CRC_ERROR;
  NetDebugPrint(" read Zip File C8outFileName = %a\n", Entry->Name);

  PoolBuffer Image = PoolBuffer::Allocate(Entry->UnpackedSize);
  if (Image.size() != Entry->UnpackedSize) return EFI_OUT_OF_RESOURCES;
  NetDebugPrint("puff \n");
  Image.Shrink(InflateRaw(Entry->Packed, Image.Span()));
  NetDebugPrint("puff2 \n");
  if (!HasCrc(Image, Entry->Crc)) return EFI_CRC_ERROR;

  NetDebugPrint("Check CRC32 ok!!\n");
  NetDebugPrint("Unzip ROM2 \n");
  NetDebugPrint("Unzip outputBuffer = %lx, 10h = %lx\n", ReadAt<uint64_t>(Image).value_or(0),
                ReadAt<uint64_t>(Image, 0x10).value_or(0));
  NetDebugPrint("Unzip outputBufferSize = %x, HTTPptr->RomSize = %d\n", Image.size(), Image.size());
  Member = {Widen(Entry->Name), std::move(Image)};
  return EFI_SUCCESS;
}
