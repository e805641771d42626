#include "platform/uefi/pool.h"

#include <algorithm>
#include <cstring>

void* AllocateZeroPool(size_t Size, EFI_MEMORY_TYPE Type) {
  void* Buffer = nullptr;
  if (EFI_ERROR(gBS->AllocatePool(Type, Size, &Buffer))) return nullptr;
  return std::memset(Buffer, 0, Size);
}

char16_t* CopyToPool(std::u16string_view Text) {
  auto* Copy = static_cast<char16_t*>(AllocateZeroPool((Text.size() + 1) * sizeof(char16_t)));
  if (Copy) std::ranges::copy(Text, Copy);
  return Copy;
}

PoolBuffer PoolBuffer::Copy(ByteSpan Source) {
  PoolBuffer Buffer = Allocate(Source.size());
  if (Buffer) std::ranges::copy(Source, Buffer.data());
  return Buffer;
}
