// What a drive's ATA IDENTIFY data says of it, for the SATA port lines.
#pragma once

#include <optional>
#include <span>
#include <string>

struct AtaIdentity {
  std::string Model;  // Trailing blanks removed.
  bool IsAtapi = false;
  uint64_t CapacityBytes = 0;
};

// Null when the data is shorter than the words that are read.
std::optional<AtaIdentity> ParseAtaIdentity(std::span<const uint8_t> Data);

// "QEMU HARDDISK (500.1GB)", or "... ATAPI" for a packet device; the capacity truncated to tenths of decimal gigabytes.
std::u16string DescribeDrive(const AtaIdentity& Drive);
