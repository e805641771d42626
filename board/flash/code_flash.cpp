/*
 * Rewrites a block of memory-mapped flash by sending the chip commands as byte writes.
 * ProgramBlock skips a block that already matches; otherwise it erases the block, fills it through
 * the chip's write buffer and compares the result. During a command, reads return the chip's
 * status and not its contents, so the comparisons need the chip back in array mode.
 */
#include "board/flash/code_flash.h"

#include "platform/hardware/hardware.h"
#include "platform/uefi/event.h"
#include "platform/uefi/formats/bytes.h"

namespace Board::CodeFlash {
namespace {

// The Common Flash Interface's basic command set.
enum Command : uint8_t { Erase = 0x20, ClearStatus = 0x50, Confirm = 0xD0, BufferedWrite = 0xE8, ReadArray = 0xFF };
constexpr uint8_t StatusReady = 0x80;
constexpr uint8_t StatusErrors = 0x3A;
constexpr size_t WriteBufferSize = 256;

// Gives up after 2 seconds of pauses. The error bits are looked at once the ready bit is set: 0x80
// is success, 0xA0 a failure.
bool Finished(uint64_t Address) {
  constexpr uint64_t PollMicroseconds = 10, PatienceMicroseconds = 2'000'000;
  for (uint64_t Waited = 0; Waited < PatienceMicroseconds; Waited += PollMicroseconds) {
    const uint8_t Status = Hardware::ReadMmio8(Address);
    if (Status & StatusReady) return (Status & StatusErrors) == 0;
    Hardware::Stall(PollMicroseconds);
  }
  return false;
}

bool EraseBlock(uint64_t Address) {
  Hardware::WriteMmio8(Address, Erase);
  Hardware::WriteMmio8(Address, Confirm);
  return Finished(Address);
}

bool WriteBuffer(uint64_t Address, ByteSpan Data) {
  Hardware::WriteMmio8(Address, BufferedWrite);
  if (!Finished(Address)) return false;
  // The chip takes the count less one: a full buffer of 256 bytes is sent as 255, which fits in a
  // byte. Data must not be empty.
  Hardware::WriteMmio8(Address, static_cast<uint8_t>(Data.size() - 1));
  for (size_t At = 0; At < Data.size(); ++At) Hardware::WriteMmio8(Address + At, Data[At]);
  Hardware::WriteMmio8(Address, Confirm);
  return Finished(Address);
}

Result EraseAndWrite(uint64_t Address, ByteSpan Data) {
  if (!EraseBlock(Address)) return Result::EraseFailed;
  for (size_t At = 0; At < Data.size(); At += WriteBufferSize) {
    if (!WriteBuffer(Address + At, Data.subspan(At, WriteBufferSize))) return Result::WriteFailed;
  }
  return Result::Done;
}

bool Holds(uint64_t Address, ByteSpan Data) {
  for (ByteReader In{Data}; !In.AtEnd(); Address += sizeof(uint32_t)) {
    if (Hardware::ReadMmio32(Address) != In.U32()) return false;
  }
  return true;
}

}  // namespace

Result ProgramBlock(size_t Offset, ByteSpan Data) {
  const uint64_t Address = Base + Offset;
  if (Holds(Address, Data)) return Result::Done;

  // Until ReadArray is sent, an event handler that read the chip would get status bytes, so
  // handlers up to TPL_NOTIFY are held back.
  const RaisedTpl NobodyReadsTheChip{TPL_NOTIFY};
  const Result Outcome = EraseAndWrite(Address, Data);
  // Done after a failure too: error bits stay set until they are cleared, and without ReadArray
  // the comparison below would read status.
  Hardware::WriteMmio8(Address, ClearStatus);
  Hardware::WriteMmio8(Address, ReadArray);
  if (Outcome != Result::Done) return Outcome;
  return Holds(Address, Data) ? Result::Done : Result::ReadBackDiffers;
}

}  // namespace Board::CodeFlash
