// The setup-data blob: the board's description of its variables, form sets and precompiled pages. It is a section of
// the driver's own firmware file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/forms/tables.h"
#include "engine/variables/variable_list.h"
#include "platform/protocols/setup_forms.h"

constexpr EFI_GUID SETUP_DATA_SECTION_GUID = "FE612B72-203C-47B1-8560-A66D946EB371"_guid;

enum : uint8_t {
  SPECIAL_FLAG_BY_KIND = 0x01,
  SPECIAL_FLAG_START_VOLUME_FILE = 0x02,
  SPECIAL_FLAG_START_PATH = 0x04,
  SPECIAL_FLAG_CALL_DRIVER_FIRST = 0x08,
};

// A store whose questions mark the rows that the engine handles itself. Drivers get its address in a callback.
struct SPECIAL_VARIABLE {
  EFI_GUID Guid;
  char16_t List[40];  // File paths separated by '|'; always terminated.
  uint8_t Flags;
  uint8_t Reserved[3];
  SpecialKind Kind;
};
static_assert(sizeof(SPECIAL_VARIABLE) == 104);

// The engine's strings for the two default title lines.
struct SCREEN_TEXTS {
  EFI_STRING_ID Title = 0;
  EFI_STRING_ID Version = 0;
};

// A precompiled control. Its opcodes are offsets until the forms package is known; 0 means none.
struct STATIC_CONTROL {
  CONTROL_RECORD Record;
  uint64_t QuestionOffset = 0;
  uint64_t ConditionOffset = 0;
};

struct STATIC_PAGE {
  PAGE_RECORD Head;  // Without controls.
  std::vector<STATIC_CONTROL> Controls;
};

struct SETUP_DATA {
  EFI_GUID FormSetGuid{};
  std::vector<STATIC_PAGE> Pages;  // The first is the root page.
  STATIC_CONTROL FirstControl;
  std::vector<VARIABLE_RECORD> Variables;
  std::vector<GUID_LIST_ENTRY> Guids;
  std::vector<uint32_t> PackageSizes;  // Per GUID entry: the length of the package that its pages were made from.
  std::vector<SPECIAL_VARIABLE> SpecialVariables;
};

extern SETUP_DATA gSetupData;
extern std::vector<SPECIAL_VARIABLE>& gSpecialVariableList;
inline SCREEN_TEXTS gScreenTexts;

// Blob starts at the header. Nothing when any table or record leaves it, or an index names nothing.
std::optional<SETUP_DATA> ParseSetupDataHeader(ByteSpan Blob);

// Reads the image's blob into gSetupData and makes its tables the current ones.
EFI_STATUS LoadSetupData(EFI_HANDLE ImageHandle);
