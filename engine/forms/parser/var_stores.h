// The stores of one form set: merges their declarations into the variable list, and finds each question its record.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/forms/opcodes.h"

class VarStoreMap {
 public:
  VarStoreMap(EFI_HII_HANDLE HiiHandle, std::vector<VARIABLE_RECORD> Variables)
      : mHiiHandle(HiiHandle), mVariables(std::move(Variables)) {}

  // Every form set has a "Setup" variable of its own GUID, declared or not.
  void AddSetupVariable(const EFI_GUID& FormSetGuid);
  // Ignores an opcode that declares no store.
  void ParseVarStore(ConstOpcode Opcode);
  // VarIndex::None for a question without a store. Every name of a name/value store is a record of its own.
  uint32_t LookupVarStore(ConstOpcode Question, size_t Width);

  // The list with this form set's stores becomes Variables.
  void MergeVariableList(std::vector<VARIABLE_RECORD>& Variables) { Variables = std::move(mVariables); }

 private:
  std::optional<uint32_t> FindSetupVariable(const EFI_GUID& Guid) const;
  void Declare(VARIABLE_RECORD Declared, ByteSpan AsciiName);
  bool IsSameStore(size_t Index, const VARIABLE_RECORD& Declared) const;
  uint32_t LookupName(uint32_t Store, EFI_STRING_ID NameId, size_t Width);
  uint32_t AppendVariableRecord(VARIABLE_RECORD Record);

  EFI_HII_HANDLE mHiiHandle;
  std::vector<VARIABLE_RECORD> mVariables;
  std::map<uint16_t, uint32_t> mIndexes;  // By VarStoreId.
};
