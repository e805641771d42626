/*
 * Implements the variable runtime services over a plain vector of stored variables. Each service
 * finds its entry by name and GUID in Variables().All, whose order is also the order of
 * enumeration. Hooks of the test run before the lookup, so whatever they change in the store is
 * what the call then sees.
 */
#include "tests/host/core/variables.h"

#include <algorithm>
#include <utility>

#include "tests/host/core/services.h"

namespace Host {
namespace {

auto Find(const char16_t* Name, const EFI_GUID& Guid) {
  return std::ranges::find_if(
      Variables().All, [&](const StoredVariable& Stored) { return Stored.Id.Guid == Guid && Stored.Id.Name == Name; });
}

EFI_STATUS EFIAPI GetVariable(const char16_t* Name, const EFI_GUID* Guid, uint32_t* Attributes, size_t* Size,
                              void* Data) {
  if (Variables().BeforeRead) Variables().BeforeRead({Name, *Guid});
  const auto Found = Find(Name, *Guid);
  if (Found == Variables().All.end()) return EFI_NOT_FOUND;
  if (Attributes) *Attributes = Found->Attributes;
  // The exchange reports the needed size and compares the old one. A 4-byte buffer for 10 bytes of
  // data comes back with Size 10 and nothing copied.
  if (std::exchange(*Size, Found->Data.size()) < Found->Data.size()) return EFI_BUFFER_TOO_SMALL;
  std::ranges::copy(Found->Data, static_cast<uint8_t*>(Data));
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GetNextVariableName(size_t* Size, char16_t* Name, EFI_GUID* Guid) {
  auto& All = Variables().All;
  auto Next = All.begin();
  // An empty name starts the enumeration. Any other has to be in the store still, so deleting the
  // variable last returned makes the next call fail.
  if (*Name != 0) {
    Next = Find(Name, *Guid);
    if (Next == All.end()) return EFI_INVALID_PARAMETER;
    ++Next;
  }
  if (Next == All.end()) return EFI_NOT_FOUND;
  const size_t Characters = Next->Id.Name.size() + 1;
  if (std::exchange(*Size, Characters * sizeof(char16_t)) < Characters * sizeof(char16_t)) return EFI_BUFFER_TOO_SMALL;
  std::copy_n(Next->Id.Name.c_str(), Characters, Name);
  *Guid = Next->Id.Guid;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI SetVariable(const char16_t* Name, const EFI_GUID* Guid, uint32_t Attributes, size_t Size,
                              const void* Data) {
  const VariableName Id{Name, *Guid};
  const bool HasAccess = (Attributes & EFI_VARIABLE_BOOTSERVICE_ACCESS) != 0;
  // Attributes of 0 pass, since they ask for deletion.
  if (Id.Name.empty() || (Attributes != 0 && !HasAccess)) return EFI_INVALID_PARAMETER;
  // The name counts with its terminator: one of 4 characters takes 10 bytes and leaves 33,722 for
  // data.
  if (Size + (Id.Name.size() + 1) * sizeof(char16_t) > VariableStore::MaxVariableSize) return EFI_INVALID_PARAMETER;
  if (const EFI_STATUS Status = Variables().BeforeWrite ? Variables().BeforeWrite(Id) : EFI_SUCCESS; EFI_ERROR(Status))
    return Status;

  auto& All = Variables().All;
  const auto Found = Find(Name, *Guid);
  // This also covers a deletion by Size 0: its attributes have to be 0 or match the stored ones.
  if (Found != All.end() && Attributes != 0 && Attributes != Found->Attributes) return EFI_INVALID_PARAMETER;
  if (Size == 0 || Attributes == 0) {
    if (Found == All.end()) return EFI_NOT_FOUND;
    All.erase(Found);
    return EFI_SUCCESS;
  }
  if (Variables().Full && (Attributes & EFI_VARIABLE_NON_VOLATILE)) return EFI_OUT_OF_RESOURCES;
  // An existing variable is replaced in place and keeps its position in the enumeration; a new one
  // goes to the end.
  const auto* First = static_cast<const uint8_t*>(Data);
  (Found != All.end() ? *Found : All.emplace_back()) = {Id, Attributes, {First, First + Size}};
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI QueryVariableInfo(uint32_t, uint64_t* Storage, uint64_t* Remaining, uint64_t* MaxVariableSize) {
  *Storage = *Remaining = 256 * 1024;
  if (Variables().Full) *Remaining = 0;
  // The min stops the unsigned subtraction at 0, which matters when Full has already set Remaining
  // to 0.
  for (const StoredVariable& Variable : Variables().All) *Remaining -= std::min(*Remaining, Variable.Data.size());
  *MaxVariableSize = VariableStore::MaxVariableSize;
  return EFI_SUCCESS;
}

}  // namespace

VariableStore& Variables() { return Instance<VariableStore>(); }

void AddVariableServices(EFI_RUNTIME_SERVICES& Table) {
  Table.GetVariable = GetVariable;
  Table.GetNextVariableName = GetNextVariableName;
  Table.SetVariable = SetVariable;
  Table.QueryVariableInfo = QueryVariableInfo;
}

}  // namespace Host
