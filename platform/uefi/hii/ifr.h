// The Internal Forms Representation: the byte code in which drivers describe their setup forms to the HII database.
// Each struct is the fixed part of one opcode; a comment names what follows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/uefi/base.h"

enum class IfrOp : uint8_t {
  Form = 0x01,
  Subtitle,
  Text,
  Image,
  OneOf,
  CheckBox,
  Numeric,
  Password,
  OneOfOption,
  SuppressIf,
  Locked,
  Action,
  ResetButton,
  FormSet,
  Ref,
  NoSubmitIf = 0x10,
  InconsistentIf,
  EqIdVal,
  EqIdId,
  EqIdValList,
  And,
  Or,
  Not,
  Rule,
  GrayOutIf,
  Date,
  Time,
  String,
  Refresh,
  DisableIf,
  Animation,
  ToLower = 0x20,
  ToUpper,
  Map,
  OrderedList,
  VarStore,
  VarStoreNameValue,
  VarStoreEfi,
  VarStoreDevice,
  Version,
  End,
  Match,
  Get,
  Set,
  Read,
  Write,
  Equal,
  NotEqual = 0x30,
  GreaterThan,
  GreaterEqual,
  LessThan,
  LessEqual,
  BitwiseAnd,
  BitwiseOr,
  BitwiseNot,
  ShiftLeft,
  ShiftRight,
  Add,
  Subtract,
  Multiply,
  Divide,
  Modulo,
  RuleRef,
  QuestionRef1 = 0x40,
  QuestionRef2,
  Uint8,
  Uint16,
  Uint32,
  Uint64,
  True,
  False,
  ToUint,
  ToString,
  ToBoolean,
  Mid,
  Find,
  Token,
  StringRef1,
  StringRef2,
  Conditional = 0x50,
  QuestionRef3,
  Zero,
  One,
  Ones,
  Undefined,
  Length,
  Dup,
  This,
  Span,
  Value,
  Default,
  DefaultStore,
  FormMap,
  Catenate,
  Guid,
  Security = 0x60,
  ModalTag,
  RefreshId,
  WarningIf,
  Match2,
};

enum class IfrType : uint8_t {
  Uint8,
  Uint16,
  Uint32,
  Uint64,
  Boolean,
  Time,
  Date,
  String,
  Other,
  Undefined,
  Action,
  Buffer,
  Ref,
};

constexpr EFI_GUID EFI_HII_PLATFORM_SETUP_FORMSET_GUID = "93039971-8545-4B04-B45E-32EB8326040E"_guid;
constexpr EFI_GUID EFI_HII_DRIVER_HEALTH_FORMSET_GUID = "F22FC20C-8CF4-45EB-8E06-AD4E50B95DD3"_guid;
constexpr EFI_GUID EFI_HII_USER_CREDENTIAL_FORMSET_GUID = "337F4407-5AEE-4B83-B2A7-4EADCA3088CD"_guid;
constexpr EFI_GUID EFI_HII_STANDARD_FORM_GUID = "3BD2F4EC-E524-46E4-A9D8-510117425562"_guid;

namespace IfrQuestionFlag {
constexpr uint8_t ReadOnly = 0x01;
constexpr uint8_t Callback = 0x04;
constexpr uint8_t ResetRequired = 0x10;
}  // namespace IfrQuestionFlag

// The own flags of a numeric or one-of question.
namespace IfrNumericFlag {
constexpr uint8_t SizeMask = 0x03;  // The value takes 1 << size bytes.
constexpr uint8_t DisplayMask = 0x30;
constexpr uint8_t DisplaySigned = 0x00;
constexpr uint8_t DisplayUnsigned = 0x10;
constexpr uint8_t DisplayHex = 0x20;
}  // namespace IfrNumericFlag

namespace IfrCheckBoxFlag {
constexpr uint8_t Default = 0x01;
constexpr uint8_t MfgDefault = 0x02;
}  // namespace IfrCheckBoxFlag

namespace IfrOptionFlag {
constexpr uint8_t Default = 0x10;
constexpr uint8_t MfgDefault = 0x20;
}  // namespace IfrOptionFlag

// Where a date or time question keeps its value, in its own flags.
enum class IfrClockStorage : uint8_t { Variable = 0x00, Clock = 0x10, WakeupTimer = 0x20, Unsupported = 0x30 };
constexpr uint8_t IfrClockStorageMask = 0x30;

// Opcodes are byte-aligned, so a GUID inside one is copied out rather than referred to.
struct IfrGuid {
  operator EFI_GUID() const {
    EFI_GUID Guid;
    std::memcpy(&Guid, Raw, sizeof Raw);
    return Guid;
  }
  uint8_t Raw[sizeof(EFI_GUID)];
};

struct [[gnu::packed]] EFI_HII_TIME {
  uint8_t Hour, Minute, Second;
};

struct [[gnu::packed]] EFI_HII_DATE {
  uint16_t Year;
  uint8_t Month, Day;
};

struct [[gnu::packed]] EFI_HII_REF {
  uint16_t QuestionId;
  uint16_t FormId;
  IfrGuid FormSetGuid;
  EFI_STRING_ID DevicePath;
};

union [[gnu::packed]] EFI_IFR_TYPE_VALUE {
  uint8_t U8;
  uint16_t U16;
  uint32_t U32;
  uint64_t U64;
  EFI_HII_TIME Time;
  EFI_HII_DATE Date;
  EFI_STRING_ID String;
  EFI_HII_REF Ref;
};
static_assert(sizeof(EFI_IFR_TYPE_VALUE) == 22);

struct [[gnu::packed]] EFI_IFR_OP_HEADER {
  IfrOp OpCode;
  uint8_t Length : 7;  // Of the whole opcode.
  uint8_t Scope : 1;   // The opcodes up to the matching End belong to this one.
};
static_assert(sizeof(EFI_IFR_OP_HEADER) == 2);

struct [[gnu::packed]] EFI_IFR_FORM_SET {
  EFI_IFR_OP_HEADER Header;
  IfrGuid Guid;
  EFI_STRING_ID Title;
  EFI_STRING_ID Help;
  uint8_t Flags;
  // Up to three class GUIDs.
};

struct [[gnu::packed]] EFI_IFR_FORM {
  EFI_IFR_OP_HEADER Header;
  uint16_t FormId;
  EFI_STRING_ID Title;
};

struct [[gnu::packed]] EFI_IFR_FORM_MAP_METHOD {
  EFI_STRING_ID Title;
  IfrGuid Identifier;
};

struct [[gnu::packed]] EFI_IFR_FORM_MAP {
  EFI_IFR_OP_HEADER Header;
  uint16_t FormId;
  // One or more EFI_IFR_FORM_MAP_METHOD.
};

// The start of every statement and question.
struct [[gnu::packed]] EFI_IFR_STATEMENT {
  EFI_IFR_OP_HEADER Header;
  EFI_STRING_ID Prompt;
  EFI_STRING_ID Help;
};

struct [[gnu::packed]] EFI_IFR_SUBTITLE {
  EFI_IFR_STATEMENT Statement;
  uint8_t Flags;
};

struct [[gnu::packed]] EFI_IFR_TEXT {
  EFI_IFR_STATEMENT Statement;
  EFI_STRING_ID TextTwo;
};

struct [[gnu::packed]] EFI_IFR_RESET_BUTTON {
  EFI_IFR_STATEMENT Statement;
  uint16_t DefaultId;
};

// The start of every question.
struct [[gnu::packed]] EFI_IFR_QUESTION {
  EFI_IFR_STATEMENT Statement;
  uint16_t QuestionId;
  uint16_t VarStoreId;  // 0: the question has no storage.
  uint16_t VarOffset;   // In a name/value store: the string id of the name.
  uint8_t Flags;
};
static_assert(sizeof(EFI_IFR_QUESTION) == 13);

// A one-of question has the same layout.
struct [[gnu::packed]] EFI_IFR_NUMERIC {
  EFI_IFR_QUESTION Question;
  uint8_t Flags;
  // Minimum, maximum and step, each as wide as the value.
};

struct [[gnu::packed]] EFI_IFR_CHECKBOX {
  EFI_IFR_QUESTION Question;
  uint8_t Flags;
};

// A time question has the same layout.
struct [[gnu::packed]] EFI_IFR_DATE {
  EFI_IFR_QUESTION Question;
  uint8_t Flags;
};

struct [[gnu::packed]] EFI_IFR_PASSWORD {
  EFI_IFR_QUESTION Question;
  uint16_t MinSize, MaxSize;
};

struct [[gnu::packed]] EFI_IFR_STRING {
  EFI_IFR_QUESTION Question;
  uint8_t MinSize, MaxSize;
  uint8_t Flags;
};

struct [[gnu::packed]] EFI_IFR_ORDERED_LIST {
  EFI_IFR_QUESTION Question;
  uint8_t MaxContainers;
  uint8_t Flags;
};

// The short form of an action is a bare EFI_IFR_QUESTION.
struct [[gnu::packed]] EFI_IFR_ACTION {
  EFI_IFR_QUESTION Question;
  EFI_STRING_ID QuestionConfig;
};

// The forms of a reference differ by their length. The shortest, a bare EFI_IFR_QUESTION, has its target as its value.
struct [[gnu::packed]] EFI_IFR_REF {
  EFI_IFR_QUESTION Question;
  uint16_t FormId;
};

struct [[gnu::packed]] EFI_IFR_REF2 {
  EFI_IFR_REF Ref;
  uint16_t QuestionId;
};

struct [[gnu::packed]] EFI_IFR_REF3 {
  EFI_IFR_REF2 Ref2;
  IfrGuid FormSetId;
};

struct [[gnu::packed]] EFI_IFR_REF4 {
  EFI_IFR_REF3 Ref3;
  EFI_STRING_ID DevicePath;
};
static_assert(sizeof(EFI_IFR_REF4) == 35);

struct [[gnu::packed]] EFI_IFR_ONE_OF_OPTION {
  EFI_IFR_OP_HEADER Header;
  EFI_STRING_ID Option;
  uint8_t Flags;
  IfrType Type;
  // The value.
};

struct [[gnu::packed]] EFI_IFR_DEFAULT {
  EFI_IFR_OP_HEADER Header;
  uint16_t DefaultId;
  IfrType Type;
  // The value, unless an expression in the scope gives it.
};

struct [[gnu::packed]] EFI_IFR_VARSTORE {
  EFI_IFR_OP_HEADER Header;
  IfrGuid Guid;
  uint16_t VarStoreId;
  uint16_t Size;
  // The name in ASCII.
};

struct [[gnu::packed]] EFI_IFR_VARSTORE_NAME_VALUE {
  EFI_IFR_OP_HEADER Header;
  uint16_t VarStoreId;
  IfrGuid Guid;
};

struct [[gnu::packed]] EFI_IFR_VARSTORE_EFI {
  EFI_IFR_OP_HEADER Header;
  uint16_t VarStoreId;
  IfrGuid Guid;
  uint32_t Attributes;
  uint16_t Size;
  // The name in ASCII.
};

// Opcodes with one 8-bit operand: Refresh (interval), Rule and RuleRef (id), ToString, Find and Span (format).
struct [[gnu::packed]] EFI_IFR_OPERAND8 {
  EFI_IFR_OP_HEADER Header;
  uint8_t Operand;
};

// Opcodes with one 16-bit operand: InconsistentIf and NoSubmitIf (error text), VarStoreDevice and StringRef1 (string
// id), QuestionRef1 (question id) and the middle form of QuestionRef3 (device path).
struct [[gnu::packed]] EFI_IFR_OPERAND16 {
  EFI_IFR_OP_HEADER Header;
  uint16_t Operand;
};

// Guid (a vendor extension) and RefreshId (an event group).
struct [[gnu::packed]] EFI_IFR_GUID {
  EFI_IFR_OP_HEADER Header;
  IfrGuid Guid;
};

enum class IfrExtension : uint8_t { Class = 3, SubClass = 4 };

struct [[gnu::packed]] EFI_IFR_GUID_CLASS {
  EFI_IFR_GUID Guid;
  IfrExtension Extension;
  uint16_t Value;
};

struct [[gnu::packed]] EFI_IFR_EQ_ID_VAL {
  EFI_IFR_OP_HEADER Header;
  uint16_t QuestionId;
  uint16_t Value;
};

struct [[gnu::packed]] EFI_IFR_EQ_ID_ID {
  EFI_IFR_OP_HEADER Header;
  uint16_t QuestionId1, QuestionId2;
};

struct [[gnu::packed]] EFI_IFR_EQ_ID_VAL_LIST {
  EFI_IFR_OP_HEADER Header;
  uint16_t QuestionId;
  uint16_t ListLength;
  // That many 16-bit values.
};

struct [[gnu::packed]] EFI_IFR_QUESTION_REF3_3 {
  EFI_IFR_OP_HEADER Header;
  EFI_STRING_ID DevicePath;
  IfrGuid Guid;
};

// Set has the same layout.
struct [[gnu::packed]] EFI_IFR_GET {
  EFI_IFR_OP_HEADER Header;
  uint16_t VarStoreId;
  uint16_t VarOffset;
  IfrType VarStoreType;
};
