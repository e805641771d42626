// Owners of boot-services pool memory.
#pragma once

#include <memory>
#include <utility>

#include "platform/uefi/services.h"

// Zeroed pool memory for a buffer whose ownership passes to another driver; null when there is none.
void* AllocateZeroPool(size_t Size, EFI_MEMORY_TYPE Type = EfiBootServicesData);

// A pool copy of a text with its terminator, for the same purpose.
char16_t* CopyToPool(std::u16string_view Text);

template <typename T>
void FreeAndNull(T*& Buffer) {
  if (Buffer) gBS->FreePool(const_cast<std::remove_const_t<T>*>(std::exchange(Buffer, nullptr)));
}

struct PoolDeleter {
  void operator()(const void* Buffer) const { gBS->FreePool(const_cast<void*>(Buffer)); }
};

// Takes over what a firmware service allocated for us.
template <typename T>
using PoolPtr = std::unique_ptr<T, PoolDeleter>;

// Bytes whose allocation may fail: for everything large, or sized by outside data.
class PoolBuffer {
 public:
  // Zeroed; empty when memory ran out.
  static PoolBuffer Allocate(size_t Size) { return Adopt(Size ? AllocateZeroPool(Size) : nullptr, Size); }
  static PoolBuffer Copy(ByteSpan Source);
  static PoolBuffer Adopt(void* Data, size_t Size) {
    PoolBuffer Buffer;
    Buffer.mData.reset(static_cast<uint8_t*>(Data));
    Buffer.mSize = Size;
    return Buffer;
  }

  explicit operator bool() const { return mData != nullptr; }
  uint8_t* data() const { return mData.get(); }
  size_t size() const { return mData ? mSize : 0; }
  bool empty() const { return size() == 0; }
  uint8_t* begin() const { return data(); }
  uint8_t* end() const { return data() + size(); }
  std::span<uint8_t> Span() const { return {data(), size()}; }

  void Shrink(size_t Size) { mSize = Size < mSize ? Size : mSize; }
  [[nodiscard]] uint8_t* Release() { return mData.release(); }

 private:
  PoolPtr<uint8_t> mData;
  size_t mSize = 0;
};

// Overwrites a secret with zeros in a way that the optimiser cannot drop.
inline void WipeMemory(void* Secret, size_t Size) {
  if (Size == 0) return;
  __builtin_memset(Secret, 0, Size);
  asm volatile("" : : "r"(Secret) : "memory");
}

// Wipes and empties a string or vector, including what lies beyond its present length.
template <typename Container>
void Wipe(Container& Secret) {
  Secret.resize(Secret.capacity());
  WipeMemory(Secret.data(), Secret.size() * sizeof(*Secret.data()));
  Secret.clear();
}
