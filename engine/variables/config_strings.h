// The grammar of HII configuration strings, as pure functions.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uefi/base.h"

std::u16string ConstructConfigHeader(const EFI_GUID& Guid, std::u16string_view Name, ByteSpan DevicePath);
void AppendOffsetWidth(std::u16string& Request, size_t Offset, size_t Width);

// Lower case, in memory order: for GUID= and PATH=.
std::u16string BytesToHexString(ByteSpan Data);
// Lower case, four digits a character: for NAME=.
std::u16string NameToHexString(std::u16string_view Name);
// Upper case, the last byte first: for VALUE=.
std::u16string BufferToHexString(ByteSpan Data);
// A number when Data has at most eight bytes, else UCS-2 text.
std::u16string NameValueToHexString(ByteSpan Data);

// The decoders take the leading hexadecimal digits of Text.
Bytes HexStringToBuffer(std::u16string_view Text);
std::u16string HexStringToUnicode(std::u16string_view Text);

// Whether the required keys are all there, in order.
bool ValidateConfigResult(std::u16string_view Result, bool IsNameValue);

// One "OFFSET=..&WIDTH=..&VALUE=.." group. Value may be shorter than Width; the rest is zero.
struct ConfigBlock {
  size_t Offset;
  size_t Width;
  Bytes Value;
};

// The groups of one configuration, which may come with or without its header; alternative configurations after it
// are left out. Nothing when a group is incomplete.
std::optional<std::vector<ConfigBlock>> ParseConfigBlocks(std::u16string_view Configuration);
// Copies into Window, which stands for the store's bytes from WindowOffset on, the part of Block that falls inside it.
void ApplyConfigBlock(const ConfigBlock& Block, std::span<uint8_t> Window, size_t WindowOffset = 0);

// A driver's answer as exactly Width bytes; nothing when it is malformed.
std::optional<Bytes> DecodeBufferResult(std::u16string_view Result, size_t Offset, size_t Width);
std::optional<Bytes> DecodeNameValueResult(std::u16string_view Result, std::u16string_view Name, size_t Width);
