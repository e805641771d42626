// The memory and string functions that the compiler and the libraries call.
#include <cstddef>
#include <cstdint>

#include "platform/runtime/firmware/fatal.h"

namespace {

// Plain word loops: under emulation they beat the string instructions.
using Word = uint64_t __attribute__((may_alias, aligned(1)));
constexpr size_t Stride = 4 * sizeof(Word);

void CopyStride(uint8_t* To, const uint8_t* From) {
  const auto* Source = reinterpret_cast<const Word*>(From);
  const uint64_t A = Source[0], B = Source[1], C = Source[2], D = Source[3];
  auto* Target = reinterpret_cast<Word*>(To);
  Target[0] = A, Target[1] = B, Target[2] = C, Target[3] = D;
}

void CheckFits(size_t Size, size_t Capacity) {
  if (Size > Capacity) Fatal("buffer overrun in a library");
}

}  // namespace

extern "C" {

void* memmove(void* Destination, const void* Source, size_t Size) {
  auto* To = static_cast<uint8_t*>(Destination);
  const auto* From = static_cast<const uint8_t*>(Source);
  if (reinterpret_cast<uintptr_t>(To) - reinterpret_cast<uintptr_t>(From) >= Size) {
    for (; Size >= Stride; Size -= Stride, To += Stride, From += Stride) CopyStride(To, From);
    while (Size-- > 0) *To++ = *From++;
  } else {
    for (; Size >= Stride; Size -= Stride) CopyStride(To + Size - Stride, From + Size - Stride);
    while (Size-- > 0) To[Size] = From[Size];
  }
  return Destination;
}

void* memcpy(void* Destination, const void* Source, size_t Size) { return memmove(Destination, Source, Size); }

void* memset(void* Destination, int Value, size_t Size) {
  auto* To = static_cast<uint8_t*>(Destination);
  const uint64_t Pattern = static_cast<uint8_t>(Value) * uint64_t{0x0101010101010101};
  for (; Size >= Stride; Size -= Stride, To += Stride) {
    auto* Target = reinterpret_cast<Word*>(To);
    Target[0] = Target[1] = Target[2] = Target[3] = Pattern;
  }
  while (Size-- > 0) *To++ = static_cast<uint8_t>(Value);
  return Destination;
}

int memcmp(const void* First, const void* Second, size_t Size) {
  const auto* A = static_cast<const uint8_t*>(First);
  const auto* B = static_cast<const uint8_t*>(Second);
  for (; Size > 0; --Size, ++A, ++B) {
    if (*A != *B) return *A - *B;
  }
  return 0;
}

void* memchr(const void* Data, int Value, size_t Size) {
  for (const auto* At = static_cast<const uint8_t*>(Data); Size > 0; --Size, ++At) {
    if (*At == static_cast<uint8_t>(Value)) return const_cast<uint8_t*>(At);
  }
  return nullptr;
}

size_t strlen(const char* Text) {
  size_t Length = 0;
  while (Text[Length]) ++Length;
  return Length;
}

int strncmp(const char* A, const char* B, size_t Size) {
  for (; Size > 0; --Size, ++A, ++B) {
    if (*A != *B || *A == 0) return static_cast<uint8_t>(*A) - static_cast<uint8_t>(*B);
  }
  return 0;
}

int strcmp(const char* A, const char* B) { return strncmp(A, B, SIZE_MAX); }

char* strcpy(char* To, const char* From) { return static_cast<char*>(memcpy(To, From, strlen(From) + 1)); }

char* strncpy(char* To, const char* From, size_t Size) {
  for (size_t I = 0; I < Size; ++I) To[I] = *From ? *From++ : '\0';
  return To;
}

char* strcat(char* To, const char* From) {
  // NOLINTNEXTLINE(clang-analyzer-security.insecureAPI.strcpy): this is the C library that offers it.
  strcpy(To + strlen(To), From);
  return To;
}

char* strrchr(const char* Text, int Character) {
  for (size_t I = strlen(Text) + 1; I-- > 0;) {
    if (Text[I] == static_cast<char>(Character)) return const_cast<char*>(Text + I);
  }
  return nullptr;
}

char* strstr(const char* Text, const char* Pattern) {
  const size_t Length = strlen(Pattern);
  do {
    if (strncmp(Text, Pattern, Length) == 0) return const_cast<char*>(Text);
  } while (*Text++);
  return nullptr;
}

void* __memcpy_chk(void* To, const void* From, size_t Size, size_t Capacity) {
  CheckFits(Size, Capacity);
  return memcpy(To, From, Size);
}

void* __memmove_chk(void* To, const void* From, size_t Size, size_t Capacity) {
  CheckFits(Size, Capacity);
  return memmove(To, From, Size);
}

void* __memset_chk(void* To, int Value, size_t Size, size_t Capacity) {
  CheckFits(Size, Capacity);
  return memset(To, Value, Size);
}

void qsort(void* Base, size_t Count, size_t Size, int (*Compare)(const void*, const void*)) {
  const auto At = [&](size_t Index) { return static_cast<uint8_t*>(Base) + Index * Size; };
  for (size_t Gap = Count / 2; Gap > 0; Gap /= 2) {
    for (size_t Next = Gap; Next < Count; ++Next) {
      for (size_t I = Next; I >= Gap && Compare(At(I - Gap), At(I)) > 0; I -= Gap) {
        for (size_t Byte = 0; Byte < Size; ++Byte) {
          const uint8_t Held = At(I)[Byte];
          At(I)[Byte] = At(I - Gap)[Byte];
          At(I - Gap)[Byte] = Held;
        }
      }
    }
  }
}

}  // extern "C"
