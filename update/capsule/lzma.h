// LZMA data behind its 13-byte header: a properties byte, the dictionary size and the unpacked size.
#pragma once

#include "platform/uefi/pool.h"

// What the header states, cut to 32 bits; 0 when there is no data behind it.
size_t LzmaUnpackedSize(ByteSpan Packed);

// Empty when the data is damaged or memory runs out.
PoolBuffer DecodeLzma(ByteSpan Packed);
