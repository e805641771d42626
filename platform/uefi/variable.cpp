#include "platform/uefi/variable.h"

#include "platform/uefi/services.h"

std::optional<Bytes> NvramVariable::Read(uint32_t* StoredAttributes) const {
  size_t Size = 0;
  if (gRT->GetVariable(Name, &Guid, nullptr, &Size, nullptr) != EFI_BUFFER_TOO_SMALL) return std::nullopt;
  Bytes Data(Size);
  if (EFI_ERROR(gRT->GetVariable(Name, &Guid, StoredAttributes, &Size, Data.data()))) return std::nullopt;
  Data.resize(Size);
  return Data;
}

EFI_STATUS NvramVariable::Write(ByteSpan Data) const {
  return gRT->SetVariable(Name, &Guid, Attributes, Data.size(), Data.data());
}

EFI_STATUS NvramVariable::Delete() const { return gRT->SetVariable(Name, &Guid, 0, 0, nullptr); }

std::vector<VariableName> ListVariables() {
  constexpr size_t LikelyLength = 64;
  std::vector<VariableName> Names;
  std::vector<char16_t> Name(LikelyLength);
  EFI_GUID Guid{};
  for (;;) {
    size_t Size = Name.size() * sizeof(char16_t);
    const EFI_STATUS Status = gRT->GetNextVariableName(&Size, Name.data(), &Guid);
    if (Status == EFI_BUFFER_TOO_SMALL) {
      Name.resize(Size / sizeof(char16_t) + 1);
    } else if (EFI_ERROR(Status)) {
      return Names;
    } else {
      Names.push_back({Name.data(), Guid});
    }
  }
}
