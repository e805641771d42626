/*
 * Provides a decompressor and a GUIDed section extractor that unpack by copying, and installs both
 * on one handle. A caller asks GetInfo for the unpacked size, allocates that much, and passes the
 * buffer to Decompress. Extract instead allocates its output from the pool.
 */
#include "tests/support/unpackers.h"

#include <algorithm>

#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/system/decompress.h"

namespace Host {
namespace {

EFI_STATUS EFIAPI GetInfo(EFI_DECOMPRESS_PROTOCOL*, const void* Source, uint32_t SourceSize, uint32_t* Size,
                          uint32_t* ScratchSize) {
  // The size comes from the first 32 bits of the source. Decompress ignores its scratch buffer, so
  // one byte is enough to ask for.
  ByteReader In{{static_cast<const uint8_t*>(Source), SourceSize}};
  *Size = In.U32();
  *ScratchSize = 1;
  return In.Ok() ? EFI_SUCCESS : EFI_INVALID_PARAMETER;
}

EFI_STATUS EFIAPI Decompress(EFI_DECOMPRESS_PROTOCOL*, const void* Source, uint32_t SourceSize, void* Destination,
                             uint32_t Size, void*, uint32_t) {
  const ByteSpan Data = ByteSpan{static_cast<const uint8_t*>(Source), SourceSize}.subspan(sizeof(uint32_t));
  // The size prefix has been skipped, and the limit checked here is the caller's buffer.
  if (Data.size() > Size) return EFI_INVALID_PARAMETER;
  std::ranges::copy(Data, static_cast<uint8_t*>(Destination));
  return EFI_SUCCESS;
}

// Like the platform's, it trusts the section's header.
EFI_STATUS EFIAPI Extract(const EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL*, const void* Section, void** Output,
                          size_t* OutputSize, uint32_t*) {
  constexpr uint32_t LargeSection = 0xFFFFFF;
  constexpr size_t LongestHeader = 28;
  const auto* Start = static_cast<const uint8_t*>(Section);
  ByteReader In{{Start, LongestHeader}};
  // The low 24 bits hold the section's size and the top 8 its type. A size of 0xFFFFFF means that
  // the real one follows in the next 32 bits.
  uint32_t Size = In.U32() & LargeSection;
  if (Size == LargeSection) Size = In.U32();
  In.Guid();
  // The 16 bits after the GUID are the data's offset from the section's start: a section of 288
  // bytes with offset 24 yields 264 bytes. The caller owns the copy once it is released.
  PoolBuffer Data = PoolBuffer::Copy(ByteSpan{Start, Size}.subspan(In.U16()));
  *OutputSize = Data.size();
  *Output = Data.Release();
  return *Output ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
}

}  // namespace

void InstallUnpackers() {
  // The protocol database keeps pointers to these, so they must outlive the call. The handle, set
  // by the first install, marks the work as done.
  static EFI_DECOMPRESS_PROTOCOL Standard{GetInfo, Decompress};
  static EFI_GUIDED_SECTION_EXTRACTION_PROTOCOL Checked{Extract};
  static EFI_HANDLE Handle;
  if (Handle) return;
  InstallProtocol(Handle, Standard);
  InstallProtocol(Handle, Checked, CRC32_SECTION_GUID);
}

}  // namespace Host
