// NVRAM variables.
#pragma once

#include <optional>
#include <string>

#include "platform/uefi/formats/bytes.h"

inline constexpr EFI_GUID EFI_GLOBAL_VARIABLE = "8BE4DF61-93CA-11D2-AA0D-00E098032B8C"_guid;

inline constexpr uint32_t EFI_VARIABLE_NON_VOLATILE = 0x01;
inline constexpr uint32_t EFI_VARIABLE_BOOTSERVICE_ACCESS = 0x02;
inline constexpr uint32_t EFI_VARIABLE_RUNTIME_ACCESS = 0x04;
inline constexpr uint32_t EFI_VARIABLE_TIME_BASED_AUTHENTICATED_WRITE_ACCESS = 0x20;
inline constexpr uint32_t EFI_VARIABLE_APPEND_WRITE = 0x40;

namespace VariableAccess {
inline constexpr uint32_t Volatile = EFI_VARIABLE_BOOTSERVICE_ACCESS;
inline constexpr uint32_t VolatileRuntime = Volatile | EFI_VARIABLE_RUNTIME_ACCESS;
inline constexpr uint32_t Stored = Volatile | EFI_VARIABLE_NON_VOLATILE;
inline constexpr uint32_t StoredRuntime = Stored | EFI_VARIABLE_RUNTIME_ACCESS;
}  // namespace VariableAccess

// Names a variable and says how it is stored. It does not own the name.
//   inline constexpr NvramVariable BootNext{u"BootNext", EFI_GLOBAL_VARIABLE};
struct NvramVariable {
  const char16_t* Name;
  EFI_GUID Guid;
  uint32_t Attributes = VariableAccess::StoredRuntime;

  std::optional<Bytes> Read(uint32_t* StoredAttributes = nullptr) const;
  EFI_STATUS Write(ByteSpan Data) const;
  EFI_STATUS Delete() const;

  // Nothing unless the variable has exactly the size of T.
  template <typename T>
  std::optional<T> ReadValue() const {
    const auto Data = Read();
    return Data && Data->size() == sizeof(T) ? ReadAt<T>(*Data) : std::nullopt;
  }
  template <typename T>
  EFI_STATUS WriteValue(const T& Value) const {
    return Write(AsBytes(Value));
  }
};

struct VariableName {
  std::u16string Name;
  EFI_GUID Guid;

  friend auto operator<=>(const VariableName&, const VariableName&) = default;
};

// Every variable, in the firmware's order.
std::vector<VariableName> ListVariables();
