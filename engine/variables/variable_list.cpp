#include "engine/variables/variable_list.h"

#include <algorithm>

std::vector<VARIABLE_RECORD> gVariableList;

namespace {

std::optional<uint32_t> FindIndex(auto Matches) {
  const auto Found = std::ranges::find_if(gVariableList, Matches);
  if (Found == gVariableList.end()) return std::nullopt;
  return Found - gVariableList.begin();
}

}  // namespace

bool VARIABLE_RECORD::SetName(std::u16string_view NewName) {
  if (NewName.size() > MaxNameLength) return false;
  std::fill(std::ranges::copy(NewName, Name).out, std::end(Name), u'\0');
  return true;
}

bool IsDirectVariable(size_t Index, const VARIABLE_RECORD& Record) {
  using namespace VarIndex;
  const auto Within = [Index](size_t First, size_t Last) { return Index >= First && Index <= Last; };
  return (Record.Flags & VARIABLE_FLAG_DIRECT) || Within(Language, LegacyDeviceCount) ||
         Within(DriverOptionCount, DeleteDriverOption) || Within(FirstSecureBootMirror, LastSecureBootMirror);
}

std::optional<uint32_t> FindVariable(std::u16string_view Name, const EFI_GUID& Guid) {
  return FindIndex([&](const VARIABLE_RECORD& Record) { return Record.Is(Name, Guid); });
}

std::optional<uint32_t> FindVariableByVarStoreId(uint16_t VarStoreId, EFI_HII_HANDLE HiiHandle) {
  return FindIndex([&](const VARIABLE_RECORD& Record) {
    return static_cast<uint16_t>(Record.VarStoreId) == VarStoreId && Record.HiiHandle == HiiHandle;
  });
}

std::optional<uint32_t> FindResetFlagVariable() {
  return FindIndex([](const VARIABLE_RECORD& Record) { return Record.VarStoreId == Record.ResetFlagStoreId; });
}
