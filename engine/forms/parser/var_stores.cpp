#include "engine/forms/parser/var_stores.h"

#include <algorithm>

#include "engine/messages.h"
#include "engine/strings/strings.h"
#include "platform/uefi/text/print.h"
#include "platform/uefi/variable.h"

namespace {

constexpr size_t VariableLimit = 300;
constexpr uint16_t NoVarStore = 0;
constexpr uint16_t NoVarOffset = 0xFFFF;

// What the board says about a store, and no form can.
constexpr uint32_t BoardFlags = VARIABLE_FLAG_NO_WRITE | VARIABLE_FLAG_CACHE_ONLY;

}  // namespace

std::optional<uint32_t> VarStoreMap::FindSetupVariable(const EFI_GUID& Guid) const {
  const auto Found = std::ranges::find_if(mVariables, [&](const VARIABLE_RECORD& Record) {
    return Record.Is(u"Setup", Guid) || Record.Is(u"setup", Guid);
  });
  return Found == mVariables.end() ? std::nullopt : std::optional<uint32_t>(Found - mVariables.begin());
}

void VarStoreMap::AddSetupVariable(const EFI_GUID& FormSetGuid) {
  if (FindSetupVariable(FormSetGuid)) return;
  AppendVariableRecord({.Guid = FormSetGuid, .Name = u"Setup", .Attributes = VariableAccess::StoredRuntime});
}

void VarStoreMap::ParseVarStore(ConstOpcode Opcode) {
  if (Opcode->OpCode == IfrOp::VarStore) {
    const auto& Store = IfrAs<EFI_IFR_VARSTORE>(Opcode);
    Declare({.Guid = Store.Guid, .VarStoreId = Store.VarStoreId, .Size = Store.Size},
            IfrTail<EFI_IFR_VARSTORE>(Opcode));
  } else if (Opcode->OpCode == IfrOp::VarStoreEfi) {
    const auto& Store = IfrAs<EFI_IFR_VARSTORE_EFI>(Opcode);
    Declare({.Guid = Store.Guid,
             .Attributes = Store.Attributes,
             .VarStoreId = Store.VarStoreId,
             .Flags = VARIABLE_FLAG_DIRECT,
             .Size = Store.Size},
            IfrTail<EFI_IFR_VARSTORE_EFI>(Opcode));
  } else if (Opcode->OpCode == IfrOp::VarStoreNameValue) {
    const auto& Store = IfrAs<EFI_IFR_VARSTORE_NAME_VALUE>(Opcode);
    Declare({.Guid = Store.Guid, .VarStoreId = Store.VarStoreId, .Flags = VARIABLE_FLAG_NAME_VALUE}, {});
  }
}

// A name that does not fit its record is never cut: the cut name could be another driver's variable. The store is
// left out, so its questions show without a value, and the rest of the form set stands.
void VarStoreMap::Declare(VARIABLE_RECORD Declared, ByteSpan AsciiName) {
  if (!Declared.SetName(Widen(ByteReader{AsciiName}.AsciiField(AsciiName.size())))) return;
  Declared.HiiHandle = mHiiHandle;

  uint32_t Index = 0;
  while (Index < mVariables.size() && !IsSameStore(Index, Declared)) ++Index;
  if (Index == mVariables.size()) AppendVariableRecord(Declared);

  VARIABLE_RECORD& Record = mVariables[Index];
  Record.HiiHandle = mHiiHandle;
  Record.Flags = (Record.Flags & BoardFlags) | Declared.Flags;
  if (Record.VarStoreId != Record.ResetFlagStoreId) Record.VarStoreId = Declared.VarStoreId;
  if (!Declared.IsNameValue()) Record.Size = Declared.Size;
  mIndexes.emplace(Declared.VarStoreId, Index);
}

// Two drivers may each keep a store of the same GUID and name, but an EFI variable exists only once.
bool VarStoreMap::IsSameStore(size_t Index, const VARIABLE_RECORD& Declared) const {
  const VARIABLE_RECORD& Record = mVariables[Index];
  if (Record.Guid != Declared.Guid || Record.IsNameValue() != Declared.IsNameValue()) return false;
  if (Declared.IsNameValue()) return Record.HiiHandle == mHiiHandle || !Record.HiiHandle;
  if (!Record.Is(Declared.Name, Declared.Guid)) return false;
  return Record.HiiHandle == mHiiHandle || Index == VarIndex::Setup || IsDirectVariable(Index, Record) ||
         (!Record.HiiHandle && Record.Size == Declared.Size);
}

uint32_t VarStoreMap::LookupVarStore(ConstOpcode Question, size_t Width) {
  const auto& Header = IfrAs<EFI_IFR_QUESTION>(Question);
  const auto Found = mIndexes.find(uint16_t{Header.VarStoreId});
  if (Header.VarStoreId == NoVarStore || Header.VarOffset == NoVarOffset || Found == mIndexes.end()) {
    return VarIndex::None;
  }
  return mVariables[Found->second].IsNameValue() ? LookupName(Found->second, Header.VarOffset, Width) : Found->second;
}

uint32_t VarStoreMap::LookupName(uint32_t Store, EFI_STRING_ID NameId, size_t Width) {
  const std::u16string Name = GetHiiString(mHiiHandle, NameId);
  if (Name.empty()) return VarIndex::None;
  VARIABLE_RECORD Named = mVariables[Store];
  if (!Named.SetName(Name)) return VarIndex::None;
  Named.NameId = NameId;
  Named.Size = Width;

  // The store's own record takes the first name; a form set that is parsed again finds its names there already.
  for (uint32_t Index = Store; Index < mVariables.size(); ++Index) {
    VARIABLE_RECORD& Record = mVariables[Index];
    const bool Unnamed = Index == Store && Record.Name[0] == u'\0';
    if (Unnamed || (Record.IsNameValue() && Record.HiiHandle == mHiiHandle && Record.Is(Name, Named.Guid))) {
      Record = Named;
      return Index;
    }
  }
  return AppendVariableRecord(Named);
}

uint32_t VarStoreMap::AppendVariableRecord(VARIABLE_RECORD Record) {
  mVariables.push_back(Record);
  if (mVariables.size() >= VariableLimit) ShowUnrecoverableError(u"Reached STEN Maximum supported variables");
  return mVariables.size() - 1;
}
