/*
 * Serves the pool and page services from the host's heap and keeps the size of each live block.
 * Allocate and Free hold the records and the byte count in step, and Holds searches the blocks
 * through the same records. Pages are pool blocks with page alignment.
 */
#include "tests/host/core/memory.h"

#include <malloc.h>

#include <algorithm>
#include <cstring>

#include "tests/host/core/services.h"

// Being weak, the symbol has a null address when no sanitizer is linked in, and HeapBytes tests
// for that.
extern "C" [[gnu::weak]] size_t __sanitizer_get_current_allocated_bytes();

namespace Host {

bool MemoryPool::Holds(ByteSpan Needle) const {
  return std::ranges::any_of(mSizes, [&](const auto& Block) {
    return memmem(reinterpret_cast<void*>(~Block.first), Block.second, Needle.data(), Needle.size()) != nullptr;
  });
}

void* MemoryPool::Allocate(size_t Size, size_t Alignment) {
  constexpr size_t MachineMemory = size_t{1} << 30;
  constexpr uint8_t Garbage = 0xAF;
  RequireTplAtMost(TPL_NOTIFY, "allocation");
  ++Allocations;
  // With FailAfter at 2, two calls count it down to 0 and the third fails. The reset lets later
  // calls succeed again.
  if (FailAfter && (*FailAfter)-- == 0) {
    FailAfter.reset();
    return nullptr;
  }
  void* Block = nullptr;
  // Subtracting from the limit avoids the overflow that adding a huge Size could cause;
  // mBytesInUse never exceeds the limit.
  if (Size > MachineMemory - mBytesInUse || posix_memalign(&Block, Alignment, Size) != 0) return nullptr;
  mSizes[~reinterpret_cast<uintptr_t>(Block)] = Size;
  mBytesInUse += Size;
  mPeakBytes = std::max(mPeakBytes, mBytesInUse);
  return std::memset(Block, Garbage, Size);
}

void MemoryPool::Free(void* Block) {
  RequireTplAtMost(TPL_NOTIFY, "freeing");
  // A second free of the same block finds no record and ends in Misuse.
  const auto Record = mSizes.extract(~reinterpret_cast<uintptr_t>(Block));
  if (!Record) Misuse("freeing something that is not a live pool block");
  mBytesInUse -= Record.mapped();
  std::free(Block);
}

MemoryPool& Pool() { return Instance<MemoryPool>(); }

size_t HeapBytes() {
  if (__sanitizer_get_current_allocated_bytes) return __sanitizer_get_current_allocated_bytes();
  const auto Heap = mallinfo2();
  // uordblks leaves out blocks that malloc mapped separately, so hblkhd is added.
  return Heap.uordblks + Heap.hblkhd;
}

void AddMemoryServices(EFI_BOOT_SERVICES& Table) {
  Table.AllocatePool = Service<[](EFI_MEMORY_TYPE, size_t Size, void** Buffer) {
    *Buffer = Pool().Allocate(Size, alignof(uint64_t));
    return *Buffer ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
  }>;
  Table.FreePool = Service<[](void* Buffer) {
    Pool().Free(Buffer);
    return EFI_SUCCESS;
  }>;
  Table.AllocatePages =
      Service<[](EFI_ALLOCATE_TYPE Type, EFI_MEMORY_TYPE, size_t Pages, EFI_PHYSICAL_ADDRESS* Memory) {
        if (Type == AllocateAddress) return EFI_NOT_FOUND;
        *Memory = reinterpret_cast<uintptr_t>(Pool().Allocate(Pages * EFI_PAGE_SIZE, EFI_PAGE_SIZE));
        return *Memory ? EFI_SUCCESS : EFI_OUT_OF_RESOURCES;
      }>;
  Table.FreePages =
      Service<[](EFI_PHYSICAL_ADDRESS Memory, size_t) { return gBS->FreePool(reinterpret_cast<void*>(Memory)); }>;
}

}  // namespace Host
