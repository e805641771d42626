// The format in which the code flash keeps the drivers that start after the setup driver: runs of literal bytes and
// earlier bytes repeated, byte-aligned and without codes, so that unpacking costs a few instructions a byte.
#pragma once

#include <optional>
#include <vector>

#include "platform/uefi/base.h"

namespace Board {

// Each run starts with a byte: the number of literals in its high four bits and the match length less 4 in its low
// four, 15 meaning that more follows in bytes of up to 255 each. Then come the literals, and unless the data ends
// there, the distance back in two bytes, least significant first. The whole starts with the unpacked size in four.
// Nothing is returned for data that does not hold together, or that would unpack to more than Limit bytes.
std::optional<std::vector<uint8_t>> UnpackRuns(ByteSpan Packed, size_t Limit);

}  // namespace Board
