// The engine's view of all forms: pages, their controls, and the form sets that they come from.
//
// A page or control stays at its address until ResetSetupTables, even when its form set is removed or replaced. (The
// root page's controls do not: that list grows with every form set.)
#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/variables/variable_list.h"
#include "platform/uefi/hii/ifr.h"

enum CONTROL_TYPE : uint16_t {
  CONTROL_TYPE_NONE = 0,
  CONTROL_TYPE_SUBMENU = 1,
  CONTROL_TYPE_LABEL = 2,
  CONTROL_TYPE_TEXT = 3,
  CONTROL_TYPE_DATE = 4,
  CONTROL_TYPE_TIME = 5,
  CONTROL_TYPE_ONE_OF = 6,
  CONTROL_TYPE_SUBTITLE = 8,
  CONTROL_TYPE_INCONSISTENT = 9,
  CONTROL_TYPE_CHECKBOX = 10,
  CONTROL_TYPE_NUMERIC = 11,
  CONTROL_TYPE_PASSWORD = 13,
  CONTROL_TYPE_TAB_BAR = 14,
  CONTROL_TYPE_ORDERED_LIST = 15,
  CONTROL_TYPE_STRING = 19,
  CONTROL_TYPE_NO_SUBMIT = 22,
  CONTROL_TYPE_ACTION = 27,
  CONTROL_TYPE_RESET_BUTTON = 28,
  CONTROL_TYPE_RULE = 29,
  CONTROL_TYPE_PAGE_LINK = 30,
  CONTROL_TYPE_MARKED_CHECKBOX = 31,
};

enum CONTROL_FLAGS : uint32_t {
  CONTROL_FLAG_VISIBLE = 0x1,
  CONTROL_FLAG_ACCESS_MASK = 0x6,  // Precompiled controls only; a level replaces the conditions.
  CONTROL_FLAG_ACCESS_GRAYED_FOR_USER = 0x4,
  CONTROL_FLAG_ACCESS_HIDDEN_FOR_USER = 0x6,
  CONTROL_FLAG_RESET_REQUIRED = 0x8,
  CONTROL_FLAG_READ_ONLY = 0x10,
  CONTROL_FLAG_INTERACTIVE = 0x20,  // The owning driver wants a callback.
  CONTROL_FLAG_DEFAULT_EXPRESSION = 0x40,
  CONTROL_FLAG_REFRESH_MASK = 0xFF00,
  CONTROL_FLAG_REFRESH_GROUP = 0x10000,
  CONTROL_FLAG_VALUE_EXPRESSION = 0x20000,
};

enum PAGE_FLAGS : uint32_t {
  PAGE_FLAG_HIDDEN = 0x01,  // Gets no tab.
  PAGE_FLAG_MODAL = 0x10,
  PAGE_FLAG_DYNAMIC = 0x20,  // The entry page of another driver's form set.
  PAGE_FLAG_STANDARD_MAP = 0x40,
};

constexpr uint16_t RootPage = 0;
constexpr uint16_t NoPage = 0xFFFF;

struct DEFAULT_VALUE {
  uint16_t DefaultId;
  Bytes Value;  // Empty when an expression gives it.
};

// A question, a statement, a rule or a check. Copies are cheap and stay valid on their own.
struct CONTROL_RECORD {
  static constexpr unsigned RefreshShift = 8;

  EFI_HII_HANDLE HiiHandle = nullptr;
  uint32_t VariableIndex = VarIndex::None;
  uint16_t QuestionId = 0;  // A rule's id; a reset button's default id.
  EFI_STRING_ID DevicePathId = 0;
  uint16_t TargetQuestionId = 0;  // To focus on the destination page.
  CONTROL_TYPE Type = CONTROL_TYPE_NONE;
  uint16_t PageIndex = RootPage;
  uint16_t DestinationPage = NoPage;
  uint32_t Flags = 0;
  EFI_STRING_ID Prompt = 0;
  EFI_STRING_ID Help = 0;
  EFI_HII_HANDLE OptionsHiiHandle = nullptr;  // Of the option texts, when they live apart from the question's.
  // The opcodes in the scopes of the form's earlier controls. With the question id it finds the control again when
  // its form set is parsed anew.
  uint16_t OpcodeOrdinal = 0;

  EFI_IFR_OP_HEADER* Question = nullptr;   // Null for a check, and once the form set is removed.
  EFI_IFR_OP_HEADER* Condition = nullptr;  // The outermost condition around the control.
  std::shared_ptr<Bytes> Opcodes{};        // What the two point into.

  uint16_t DefaultsWidth = 0;  // Of each default value; 0 when the question has none.
  Bytes MfgDefault{};
  Bytes StdDefault{};
  std::vector<DEFAULT_VALUE> Defaults{};

  // The value of a question without a store; see GetControlValue.
  std::shared_ptr<Bytes> LocalValue{};

  // In the front end's ticks; 0 when the control is not refreshed periodically.
  uint8_t RefreshPeriod() const { return (Flags & CONTROL_FLAG_REFRESH_MASK) >> RefreshShift; }
  bool IsInteractive() const { return Flags & CONTROL_FLAG_INTERACTIVE; }
  bool IsCheck() const { return Type == CONTROL_TYPE_INCONSISTENT || Type == CONTROL_TYPE_NO_SUBMIT; }
  bool Is(IfrOp OpCode) const { return Question && Question->OpCode == OpCode; }
};

struct PAGE_RECORD {
  EFI_HII_HANDLE HiiHandle = nullptr;  // Null for the engine's own pages and those of a removed form set.
  uint16_t GuidIndex = 0;              // Into gGuidList.
  uint16_t FormId = 0;
  EFI_STRING_ID Title = 0;
  uint16_t PageIndex = 0;
  uint16_t ParentPage = RootPage;
  uint32_t Flags = 0;
  std::vector<CONTROL_RECORD> Controls{};
};

// The identity of a form set.
struct GUID_LIST_ENTRY {
  EFI_GUID Guid{};
  uint16_t Class = 0;
  uint16_t SubClass = 0;

  bool operator==(const GUID_LIST_ENTRY&) const = default;
};

// An HII handle that has forms.
struct FORMSET_RECORD {
  EFI_HII_HANDLE HiiHandle = nullptr;
  std::shared_ptr<Bytes> Package{};  // A checked copy of its forms package; null once the form set is removed.
  GUID_LIST_ENTRY Identity{};
  bool Parsed = false;
  bool Counted = false;  // In "DynamicPageCount".
};

// By page index. Until BuildSetupTables it holds the heads of the setup data's pages.
using PAGE_TABLE = std::deque<PAGE_RECORD>;
extern PAGE_TABLE gPageTable;
extern std::vector<GUID_LIST_ENTRY> gGuidList;
extern std::vector<FORMSET_RECORD> gFormSetList;

// Null for an index beyond the table.
PAGE_RECORD* GetPageInfo(size_t PageIndex);
const EFI_GUID& GetPageFormSetGuid(const PAGE_RECORD& Page);
// These two look only at pages that have a handle.
PAGE_RECORD* FindPageByGuidAndForm(const EFI_GUID& FormSetGuid, uint16_t FormId);
PAGE_RECORD* FindPageByFormSetGuid(const EFI_GUID& FormSetGuid);

// Null for a page without a handle, or a position beyond its controls.
CONTROL_RECORD* GetPageControl(size_t PageIndex, size_t Position);
size_t GetPageControlCount(size_t PageIndex);
// The position of a question within its page.
std::optional<size_t> FindPageControlIndex(size_t PageIndex, uint16_t QuestionId);
// Looks on that page first, then on the other pages of its form set.
CONTROL_RECORD* FindQuestion(size_t PageIndex, uint16_t QuestionId);

// The device path of the driver that published the forms; empty when it has none.
std::u16string GetPageDevicePathText(EFI_HII_HANDLE HiiHandle);

FORMSET_RECORD* FindFormSet(EFI_HII_HANDLE HiiHandle);
bool IsFormSetRemoved(EFI_HII_HANDLE HiiHandle);
EFI_STATUS GetFormsetTitleAndHelp(EFI_HII_HANDLE HiiHandle, EFI_STRING_ID& Title, EFI_STRING_ID& Help);
