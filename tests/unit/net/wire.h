// Bytes as a protocol analyser shows them.
#pragma once

#include <gmock/gmock.h>

#include "tests/host/machine.h"

// Blanks are ignored.
inline Bytes FromHex(std::string Text) {
  std::erase(Text, ' ');
  Bytes Data;
  for (size_t Index = 0; Index < Text.size(); Index += 2)
    Data.push_back(static_cast<uint8_t>(std::stoi(Text.substr(Index, 2), nullptr, 16)));
  return Data;
}
