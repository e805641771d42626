// The flash chip that holds the firmware's code. The variables live in another chip, which nothing here can reach.
#pragma once

#include "platform/uefi/base.h"

namespace Board::CodeFlash {

inline constexpr uint64_t Base = 0xFFC84000;
inline constexpr size_t Size = 0x1'0000'0000 - Base;
inline constexpr size_t BlockSize = 4096;

enum class Result { Done, EraseFailed, WriteFailed, ReadBackDiffers };

// Makes the block at Offset hold the data. One that does already is left alone.
Result ProgramBlock(size_t Offset, ByteSpan Data);

}  // namespace Board::CodeFlash
