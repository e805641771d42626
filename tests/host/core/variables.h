// The variable store. Tests read and write it as the firmware does, with NvramVariable.
#pragma once

#include <functional>

#include "platform/uefi/variable.h"

namespace Host {

struct StoredVariable {
  VariableName Id;
  uint32_t Attributes;
  Bytes Data;

  friend bool operator==(const StoredVariable&, const StoredVariable&) = default;
};

struct VariableStore {
  static constexpr size_t MaxVariableSize = 33'732;  // Name and data together, as on the reference board.

  std::vector<StoredVariable> All;  // In the order of enumeration.
  // Sees every SetVariable first; an error from it is the call's result.
  std::function<EFI_STATUS(const VariableName&)> BeforeWrite;
  // A full store still deletes, but keeps no more data across a reset.
  bool Full = false;
  // Sees every GetVariable first, whether the variable exists or not.
  std::function<void(const VariableName&)> BeforeRead;
};
VariableStore& Variables();

}  // namespace Host
