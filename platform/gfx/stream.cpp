#include "platform/gfx/stream.h"

#include <algorithm>

namespace Gfx {

bool MemoryStream::Read(std::span<uint8_t> Buffer) {
  const size_t Start = mPosition;
  if (!Skip(Buffer.size())) return false;
  std::ranges::copy(mData.subspan(Start, Buffer.size()), Buffer.begin());
  return true;
}

bool MemoryStream::Skip(size_t Count) {
  if (Count > mData.size() - mPosition) return false;
  mPosition += Count;
  return true;
}

bool MemoryStream::Rewind() {
  mPosition = 0;
  return true;
}

}  // namespace Gfx
