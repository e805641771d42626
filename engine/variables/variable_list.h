// The list of variable stores. A store's position in it, its variable index, is how controls and caches name it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/uefi/base.h"
#include "platform/uefi/hii/hii.h"

// The indexes that have a fixed meaning. The board's setup data names the variables behind them.
namespace VarIndex {
constexpr uint32_t Setup = 0;
constexpr uint32_t Language = 1;  // Stored as an ASCII code; questions see an index into gLanguageTable.
constexpr uint32_t Timeout = 2;
constexpr uint32_t UserDefaults = 3;
constexpr uint32_t DriverCallbackList = 4;
constexpr uint32_t Passwords = 5;
constexpr uint32_t DriveSecurity = 6;
constexpr uint32_t BootOrder = 7;
constexpr uint32_t LegacyDevOrder = 8;
constexpr uint32_t DeleteBootOption = 9;
constexpr uint32_t AddBootOption = 10;
constexpr uint32_t BootOptionCount = 11;
constexpr uint32_t BootNowCount = 12;
constexpr uint32_t Scratch = 13;
constexpr uint32_t LegacyGroupCount = 14;
constexpr uint32_t LegacyDeviceCount = 15;  // Of the group that is being edited.
constexpr uint32_t DynamicPageCount = 18;
constexpr uint32_t DriverOptionCount = 22;
constexpr uint32_t DriverOrder = 23;
constexpr uint32_t AddDriverOption = 24;
constexpr uint32_t DeleteDriverOption = 25;
constexpr uint32_t FirstSecureBootMirror = 47;
constexpr uint32_t LastSecureBootMirror = 54;
// A control without a store. Every cache access with it fails.
constexpr uint32_t None = 0xFFFFFFFF;
}  // namespace VarIndex

// Variable 5 starts with the two setup passwords, which no kind of defaults may change.
constexpr size_t SetupPasswordsSize = 80;
constexpr size_t PasswordVariableSize = 81;

enum : uint32_t {
  VARIABLE_FLAG_NO_WRITE = 0x02,      // Never written back.
  VARIABLE_FLAG_CACHE_ONLY = 0x04,    // Reading the store gives the cached bytes.
  VARIABLE_FLAG_DIRECT = 0x1000,      // A named EFI variable.
  VARIABLE_FLAG_NAME_VALUE = 0x2000,  // One name of a name/value store.
};

// The layout is that of the setup data and of the setup-services protocol.
struct VARIABLE_RECORD {
  static constexpr size_t MaxNameLength = 39;
  static constexpr uint32_t ResetFlagStoreId = 0xF017;

  EFI_GUID Guid{};
  char16_t Name[MaxNameLength + 1]{};  // Always terminated.
  uint32_t Attributes = 0;
  uint32_t VarStoreId = 0;
  uint32_t Flags = 0;
  EFI_STRING_ID NameId = 0;
  uint16_t Reserved = 0;
  EFI_HII_HANDLE HiiHandle = nullptr;  // Of the form set that declared the store.
  uint16_t Size = 0;
  uint16_t Padding[3]{};

  bool Is(std::u16string_view OtherName, const EFI_GUID& OtherGuid) const {
    return Guid == OtherGuid && Name == OtherName;
  }
  bool IsNameValue() const { return Flags & VARIABLE_FLAG_NAME_VALUE; }
  // False, and no change, when the name is too long.
  bool SetName(std::u16string_view NewName);
};
static_assert(sizeof(VARIABLE_RECORD) == 128);

extern std::vector<VARIABLE_RECORD> gVariableList;

// Whether the store is reached with GetVariable and SetVariable, rather than through config routing.
bool IsDirectVariable(size_t Index, const VARIABLE_RECORD& Record);

// The orders and the language: their questions do not see the stored bytes, but choices that are converted.
constexpr bool IsOrderVariable(size_t Index) {
  return Index == VarIndex::BootOrder || Index == VarIndex::DriverOrder || Index == VarIndex::LegacyDevOrder;
}
constexpr bool HasEditedForm(size_t Index) { return Index == VarIndex::Language || IsOrderVariable(Index); }

std::optional<uint32_t> FindVariable(std::u16string_view Name, const EFI_GUID& Guid);
std::optional<uint32_t> FindVariableByVarStoreId(uint16_t VarStoreId, EFI_HII_HANDLE HiiHandle);
// The 16-bit store that a save sets to 1 when a reset is required.
std::optional<uint32_t> FindResetFlagVariable();
