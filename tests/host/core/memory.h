// The pool. A block that nothing points to when a test ends fails that test, as a lost heap block does.
#pragma once

#include <map>
#include <optional>

#include "platform/uefi/services.h"

namespace Host {

class MemoryPool {
 public:
  // Lets this many more allocations succeed, and fails the one after them.
  std::optional<size_t> FailAfter;
  // Every allocation that was asked for, including those that failed.
  size_t Allocations = 0;

  size_t Blocks() const { return mSizes.size(); }
  size_t BytesInUse() const { return mBytesInUse; }
  size_t PeakBytes() const { return mPeakBytes; }
  void ResetPeak() { mPeakBytes = mBytesInUse; }
  // Whether a live block holds these bytes, such as a secret that should have been wiped.
  bool Holds(ByteSpan Needle) const;

  void* Allocate(size_t Size, size_t Alignment);
  void Free(void* Block);

 private:
  std::map<uintptr_t, size_t> mSizes;  // By inverted address, so that the leak checker does not take it for an owner.
  size_t mBytesInUse = 0;
  size_t mPeakBytes = 0;
};
MemoryPool& Pool();

// What the process has allocated: the pool, operator new, and the in-process UEFI's own records.
size_t HeapBytes();

}  // namespace Host
