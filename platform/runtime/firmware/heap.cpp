// malloc and operator new over the boot-services pool.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/runtime/firmware/fatal.h"
#include "platform/runtime/library_guard.h"
#include "platform/uefi/services.h"

namespace {

// The pool aligns to 8 bytes, but compiled code counts on 16.
struct alignas(16) BlockHeader {
  void* Pool;
  size_t Size;
};

BlockHeader& HeaderOf(void* Block) { return static_cast<BlockHeader*>(Block)[-1]; }

}  // namespace

extern "C" {

void* malloc(size_t Size) noexcept {
  constexpr size_t Alignment = alignof(BlockHeader);
  constexpr size_t Overhead = sizeof(BlockHeader) + Alignment / 2;
  const LibraryCallback UsingBootServices;
  void* Pool = nullptr;
  if (Size > SIZE_MAX - Overhead || EFI_ERROR(gBS->AllocatePool(EfiBootServicesData, Size + Overhead, &Pool)))
    return nullptr;
  auto* Header = reinterpret_cast<BlockHeader*>((reinterpret_cast<uintptr_t>(Pool) + Alignment - 1) & ~(Alignment - 1));
  *Header = {Pool, Size};
  return Header + 1;
}

void free(void* Block) noexcept {
  if (!Block) return;
  const LibraryCallback UsingBootServices;
  gBS->FreePool(HeaderOf(Block).Pool);
}

void* calloc(size_t Count, size_t Size) noexcept {
  size_t Total = 0;
  void* Block = __builtin_mul_overflow(Count, Size, &Total) ? nullptr : malloc(Total);
  return Block ? memset(Block, 0, Total) : nullptr;
}

void* realloc(void* Block, size_t Size) noexcept {
  void* Moved = malloc(Size);
  if (Moved && Block) {
    memcpy(Moved, Block, std::min(Size, HeaderOf(Block).Size));
    free(Block);
  }
  return Moved;
}

}  // extern "C"

const std::nothrow_t std::nothrow{};

void* operator new(size_t Size) {
  void* Block = malloc(Size);
  if (!Block) Fatal("out of memory");
  return Block;
}
void* operator new[](size_t Size) { return operator new(Size); }
void* operator new(size_t Size, const std::nothrow_t&) noexcept { return malloc(Size); }
void* operator new[](size_t Size, const std::nothrow_t&) noexcept { return malloc(Size); }
void operator delete(void* Block) noexcept { free(Block); }
void operator delete[](void* Block) noexcept { free(Block); }
void operator delete(void* Block, size_t) noexcept { free(Block); }
void operator delete[](void* Block, size_t) noexcept { free(Block); }
