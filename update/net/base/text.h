// Reading the ASCII texts of network protocols. The Take functions remove what they read from the front of the text.
#pragma once

#include <optional>

#include "platform/uefi/net/ipv4.h"

inline std::string_view AsText(ByteSpan Data) { return {reinterpret_cast<const char*>(Data.data()), Data.size()}; }

inline bool IsControlCharacter(char Character) { return static_cast<uint8_t>(Character) < ' ' || Character == '\x7F'; }

std::string_view SkipAnyOf(std::string_view Text, std::string_view Characters = " \t");
bool TakePrefix(std::string_view& Text, std::string_view Prefix);
// Without its line feed, and without a carriage return before that.
std::string_view TakeLine(std::string_view& Text);
// Nothing when there is no digit, or the number does not fit.
std::optional<uint64_t> TakeDecimal(std::string_view& Text);

// Leaves the address as it is unless the text is a dotted quad. It reports success either way.
EFI_STATUS EFIAPI StrToIpv4(const char16_t* Text, EFI_IPv4_ADDRESS* Address);
