// What QEMU really has.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "platform/hardware/hardware.h"
#include "platform/uefi/formats/bytes.h"

namespace Board {

inline std::string ProcessorName() {
  constexpr uint32_t FirstBrandLeaf = 0x80000002;
  const std::array Letters{Hardware::Cpuid(FirstBrandLeaf), Hardware::Cpuid(FirstBrandLeaf + 1),
                           Hardware::Cpuid(FirstBrandLeaf + 2)};
  return ByteReader{AsBytes(Letters)}.AsciiField(sizeof(Letters));
}

// QEMU's configuration device: an item is chosen by its number, then read a byte at a time.
namespace Configuration {

constexpr uint16_t SelectorPort = 0x510, DataPort = 0x511;
constexpr uint16_t SignatureItem = 0x00, RamSizeItem = 0x03, FileDirectoryItem = 0x19;
constexpr std::string_view Signature = "QEMU";
constexpr size_t FileNameSize = 56;

inline Bytes ReadItem(uint16_t Item, size_t Size) {
  Hardware::WritePort16(SelectorPort, Item);
  Bytes Data(Size);
  for (uint8_t& Byte : Data) Byte = Hardware::ReadPort8(DataPort);
  return Data;
}

// A named file of the device, such as "bootorder"; none when there is no such file or no such device.
inline std::optional<Bytes> ReadFile(std::string_view Name) {
  const Bytes Found = ReadItem(SignatureItem, Signature.size());
  if (!std::ranges::equal(Found, Signature)) return std::nullopt;
  // The directory's numbers are big-endian: a count, then a size, an item and a name for each file.
  const uint32_t Count = ByteReader{ReadItem(FileDirectoryItem, sizeof(uint32_t))}.U32Be();
  constexpr size_t EntrySize = sizeof(uint32_t) + 2 * sizeof(uint16_t) + FileNameSize;
  const Bytes Directory = ReadItem(FileDirectoryItem, sizeof(uint32_t) + size_t{Count} * EntrySize);
  ByteReader Entries{Directory};
  Entries.Skip(sizeof(uint32_t));
  for (uint32_t Index = 0; Index < Count && Entries.Ok(); ++Index) {
    const uint32_t Size = Entries.U32Be();
    const uint16_t Item = Entries.U16Be();
    Entries.Skip(sizeof(uint16_t));
    if (Entries.AsciiField(FileNameSize) == Name) return ReadItem(Item, Size);
  }
  return std::nullopt;
}

}  // namespace Configuration

inline uint64_t MemoryMegabytes() {
  return ByteReader{Configuration::ReadItem(Configuration::RamSizeItem, sizeof(uint64_t))}.U64() >> 20;
}

}  // namespace Board
