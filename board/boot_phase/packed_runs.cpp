#include "board/boot_phase/packed_runs.h"

#include <algorithm>
#include <cstring>

namespace Board {
namespace {

constexpr size_t MinMatch = 4, Extended = 15, Chunk = 8;

// Adds the bytes that follow a count of 15 to it.
bool ReadMore(const uint8_t*& In, const uint8_t* End, size_t& Count) {
  for (uint8_t More = 255; More == 255;) {
    if (In == End) return false;
    Count += More = *In++;
  }
  return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> UnpackRuns(ByteSpan Packed, size_t Limit) {
  const uint8_t* In = Packed.data();
  const uint8_t* const End = In + Packed.size();
  if (Packed.size() < sizeof(uint32_t)) return std::nullopt;
  const size_t Size = In[0] | In[1] << 8 | In[2] << 16 | size_t{In[3]} << 24;
  In += sizeof(uint32_t);
  if (Size > Limit) return std::nullopt;
  std::vector<uint8_t> Out(Size);
  uint8_t* To = Out.data();
  uint8_t* const Last = To + Size;
  for (;;) {
    if (In == End) return std::nullopt;
    const uint8_t Head = *In++;
    size_t Literals = Head >> 4;
    if (Literals == Extended && !ReadMore(In, End, Literals)) return std::nullopt;
    if (Literals > static_cast<size_t>(End - In) || Literals > static_cast<size_t>(Last - To)) return std::nullopt;
    To = std::copy_n(In, Literals, To);
    In += Literals;
    if (To == Last) break;

    if (End - In < 2) return std::nullopt;
    const size_t Distance = In[0] | In[1] << 8;
    In += 2;
    size_t Length = Head & 0xF;
    if (Length == Extended && !ReadMore(In, End, Length)) return std::nullopt;
    Length += MinMatch;
    if (Distance == 0 || Distance > static_cast<size_t>(To - Out.data()) || Length > static_cast<size_t>(Last - To))
      return std::nullopt;
    const uint8_t* From = To - Distance;
    // A match may repeat bytes that it writes itself; whole chunks are safe when it reaches back at least that far.
    if (Distance >= Chunk) {
      for (; Length >= Chunk; Length -= Chunk, To += Chunk, From += Chunk) std::memcpy(To, From, Chunk);
    }
    while (Length-- > 0) *To++ = *From++;
  }
  if (In != End) return std::nullopt;
  return Out;
}

}  // namespace Board
