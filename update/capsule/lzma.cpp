#include "update/capsule/lzma.h"

#include <lzma.h>

#include <algorithm>

#include "platform/runtime/library_guard.h"
#include "platform/uefi/formats/bytes.h"

namespace {

constexpr size_t HeaderSize = 13;
constexpr size_t UnpackedSizeOffset = 5;
constexpr size_t SliceSize = 64 << 10;
constexpr uint64_t MemoryLimit = 80 << 20;  // Enough for the dictionary of the strongest preset.

}  // namespace

size_t LzmaUnpackedSize(ByteSpan Packed) {
  return Packed.size() > HeaderSize ? *ReadAt<uint32_t>(Packed, UnpackedSizeOffset) : 0;
}

PoolBuffer DecodeLzma(ByteSpan Packed) {
  PoolBuffer Unpacked = PoolBuffer::Allocate(LzmaUnpackedSize(Packed));
  if (!Unpacked) return {};
  lzma_stream Stream{.next_in = Packed.data(), .avail_in = Packed.size(), .next_out = Unpacked.data()};
  lzma_ret Result = Guarded(lzma_alone_decoder, &Stream, MemoryLimit);
  while (Result == LZMA_OK && Stream.total_out < Unpacked.size()) {
    Stream.avail_out = std::min<size_t>(SliceSize, Unpacked.size() - Stream.total_out);
    Result = Guarded(lzma_code, &Stream, LZMA_RUN);
  }
  const bool Complete = Stream.total_out == Unpacked.size() && (Result == LZMA_OK || Result == LZMA_STREAM_END);
  Guarded(lzma_end, &Stream);
  return Complete ? std::move(Unpacked) : PoolBuffer{};
}
