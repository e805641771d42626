// The bounded reader that every parser of outside bytes uses, and its counterpart for writing.
#pragma once

#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <string>

#include "platform/uefi/base.h"

// Reads little-endian values in order. A read past the end yields zeros or nothing and fails the reader for good,
// so a parser reads a whole record and asks Ok() once.
class ByteReader {
 public:
  explicit ByteReader(ByteSpan Data) : mData{Data} {}

  bool Ok() const { return mOk; }
  void Fail() {
    mOk = false;
    mPosition = mData.size();
  }
  size_t Position() const { return mPosition; }
  size_t Remaining() const { return mData.size() - mPosition; }
  bool AtEnd() const { return Remaining() == 0; }

  ByteSpan Bytes(size_t Size) {
    if (Size > Remaining()) {
      Fail();
      return {};
    }
    mPosition += Size;
    return mData.subspan(mPosition - Size, Size);
  }
  ByteSpan Rest() { return Bytes(Remaining()); }
  void Skip(size_t Size) { Bytes(Size); }
  void Seek(size_t Position) {
    if (mOk) mPosition = 0;
    Skip(Position);
  }

  template <typename T>
  T Read() {
    static_assert(std::is_trivially_copyable_v<T>);
    T Value{};
    if (const ByteSpan Source = Bytes(sizeof(T)); !Source.empty())
      std::memcpy(static_cast<void*>(&Value), Source.data(), sizeof(T));
    return Value;
  }
  uint8_t U8() { return Read<uint8_t>(); }
  uint16_t U16() { return Read<uint16_t>(); }
  uint32_t U24() { return static_cast<uint32_t>(Uint(3)); }
  uint32_t U32() { return Read<uint32_t>(); }
  uint64_t U64() { return Read<uint64_t>(); }
  uint16_t U16Be() { return __builtin_bswap16(U16()); }
  uint32_t U32Be() { return __builtin_bswap32(U32()); }
  EFI_GUID Guid() { return Read<EFI_GUID>(); }
  uint64_t Uint(size_t Width);  // Of up to eight bytes.

  // Texts that must be terminated; the terminator is consumed.
  std::u16string Utf16Z();
  std::string AsciiZ();
  // Fields of a fixed size, whose text ends at the first terminator or with the field.
  std::u16string Utf16Field(size_t Characters);
  std::string AsciiField(size_t Characters);

 private:
  ByteSpan mData;
  size_t mPosition = 0;
  bool mOk = true;
};

// The value at an offset; nothing when it does not lie wholly inside.
template <typename T>
std::optional<T> ReadAt(ByteSpan Data, size_t Offset = 0) {
  ByteReader In{Data};
  In.Seek(Offset);
  const T Value = In.Read<T>();
  return In.Ok() ? std::optional{Value} : std::nullopt;
}

// Stores a value at an offset; false when it does not lie wholly inside.
template <typename T>
bool WriteAt(std::span<uint8_t> Data, size_t Offset, const T& Value) {
  static_assert(std::is_trivially_copyable_v<T>);
  if (Offset > Data.size() || Data.size() - Offset < sizeof(T)) return false;
  std::memcpy(Data.data() + Offset, &Value, sizeof(T));
  return true;
}

// The whole elements that the bytes hold, such as the option numbers of an order variable.
template <typename T>
std::vector<T> ReadArray(ByteSpan Data) {
  std::vector<T> Elements(Data.size() / sizeof(T));
  if (!Elements.empty()) std::memcpy(Elements.data(), Data.data(), Elements.size() * sizeof(T));
  return Elements;
}

// A wide field of a packed layout. It holds only bytes, so it may sit at any address: a reference to it is sound
// wherever it is bound, and the value goes in and out by copy.
template <typename T>
requires std::is_trivially_copyable_v<T>
class Unaligned {
 public:
  Unaligned() = default;
  constexpr Unaligned(T Value) : mBytes{std::bit_cast<Storage>(Value)} {}
  constexpr Unaligned& operator=(T Value) {
    mBytes = std::bit_cast<Storage>(Value);
    return *this;
  }
  constexpr operator T() const { return std::bit_cast<T>(mBytes); }

 private:
  using Storage = std::array<uint8_t, sizeof(T)>;
  Storage mBytes;
};

class ByteWriter {
 public:
  ByteWriter& Append(ByteSpan Data);
  ByteWriter& Zeros(size_t Count);
  template <typename T>
  ByteWriter& Write(const T& Value) {
    return Append(AsBytes(Value));
  }
  ByteWriter& U8(uint8_t Value) { return Write(Value); }
  ByteWriter& U16(uint16_t Value) { return Write(Value); }
  ByteWriter& U32(uint32_t Value) { return Write(Value); }
  ByteWriter& U64(uint64_t Value) { return Write(Value); }
  ByteWriter& U16Be(uint16_t Value) { return U16(__builtin_bswap16(Value)); }
  ByteWriter& U32Be(uint32_t Value) { return U32(__builtin_bswap32(Value)); }
  ByteWriter& Guid(const EFI_GUID& Value) { return Write(Value); }
  ByteWriter& Utf16Z(std::u16string_view Text) { return Append(ElementBytes(Text)).U16(0); }
  ByteWriter& AsciiZ(std::string_view Text) { return Append(ElementBytes(Text)).U8(0); }

  size_t Size() const { return mData.size(); }
  std::span<uint8_t> Span() { return mData; }
  Bytes Take() { return std::move(mData); }

 private:
  Bytes mData;
};
