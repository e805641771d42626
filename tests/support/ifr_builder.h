// Writes IFR opcode by opcode, for the forms that the forms compiler would never produce.
//
//   Form(1, SuppressIf(IdIs(1, 0), Numeric({.Id = 2, .Offset = 4})))
#pragma once

#include <string>

#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/hii/hii.h"
#include "platform/uefi/hii/ifr.h"

namespace Ifr {

// A type apart from Bytes, so that + can join opcodes. The constructor is explicit, so raw bytes
// don't pass for opcodes unnoticed.
struct Code : Bytes {
  Code() = default;
  explicit Code(Bytes Data) : Bytes(std::move(Data)) {}
  Code& operator+=(const Code& More) {
    insert(end(), More.begin(), More.end());
    return *this;
  }
  friend Code operator+(Code First, const Code& Second) { return First += Second; }
};

inline void Put(ByteWriter& Out, const Bytes& Field) { Out.Append(Field); }
// Needed beside the overload for Bytes: for a Code, the template below would be the closer match
// and would take the object instead of its contents.
inline void Put(ByteWriter& Out, const Code& Field) { Out.Append(Field); }
inline void Put(ByteWriter& Out, const std::string& Field) { Out.AsciiZ(Field); }
inline void Put(ByteWriter& Out, const std::u16string& Field) { Out.Utf16Z(Field); }
// The argument's type sets the width. A bare 1 is an int and takes four bytes, which is why the
// callers write U8{0} or U16{1}.
void Put(ByteWriter& Out, const auto& Field) { Out.Write(Field); }

// The fields back to back, each as wide as its type.
Bytes Pack(const auto&... Fields) {
  ByteWriter Out;
  (Put(Out, Fields), ...);
  return Out.Take();
}

using U8 = uint8_t;
using U16 = uint16_t;
using U32 = uint32_t;

// The length counts the two header bytes as well: IdIs(1, 0) has a body of 4 and a length of 6. It
// shares its byte with the scope bit, so an opcode may have at most 127 bytes.
Code Op(IfrOp OpCode, const auto&... Fields) {
  const Bytes Body = Pack(Fields...);
  return Code{Pack(OpCode, U8(sizeof(EFI_IFR_OP_HEADER) + Body.size()), Body)};
}

// Opens a scope at the first opcode, and closes it behind Inside.
inline Code Scope(Code Opcodes, const Code& Inside = {}) {
  // Byte 1 holds the length, with the scope flag as its top bit: 06 becomes 86. Opcodes must not
  // be empty. If it holds several, the others fall inside the scope of the first.
  Opcodes[1] |= 0x80;
  return Opcodes + Inside + Op(IfrOp::End);
}

constexpr U16 DefaultStoreId = 1;

struct Question {
  U16 Id = 0;
  U16 Offset = 0;
  U16 Store = DefaultStoreId;
  U8 Flags = 0;
  U16 Prompt = 0;
  U16 Help = 0;
};

// The header fields go out in the order that IFR lays down, which isn't the order of Question's
// members.
Code Ask(IfrOp OpCode, const Question& Head, const auto&... Fields) {
  return Op(OpCode, Head.Prompt, Head.Help, Head.Id, Head.Store, Head.Offset, Head.Flags, Fields...);
}

// The type codes count up with the width: sizes 1, 2, 4 and 8 give 0, 1, 2 and 3.
template <class Value>
constexpr auto TypeOf = static_cast<IfrType>(__builtin_ctz(sizeof(Value)));

template <class Value = U8>
Code Numeric(const Question& Head, const Code& Inside = {}, Value Minimum = 0, Value Maximum = 200) {
  // Minimum, maximum and step are each as wide as Value, so Numeric<U16> writes six bytes for
  // them. The step is 1.
  return Scope(Ask(IfrOp::Numeric, Head, TypeOf<Value>, Minimum, Maximum, Value{1}), Inside);
}
inline Code OneOf(const Question& Head, const Code& Inside) {
  // Stored in one byte, so its options should be given as U8.
  return Scope(Ask(IfrOp::OneOf, Head, IfrType::Uint8, U8{0}, U8{0}, U8{0}), Inside);
}
inline Code CheckBox(const Question& Head, U8 Flags = 0, const Code& Inside = {}) {
  return Scope(Ask(IfrOp::CheckBox, Head, Flags), Inside);
}
inline Code String(const Question& Head, U8 MaxLength, const Code& Inside = {}) {
  return Scope(Ask(IfrOp::String, Head, U8{0}, MaxLength, U8{0}), Inside);
}
// A reference stores nothing, hence store 0. Target fields make the opcode longer, and its length
// tells a reader which form of reference it is.
inline Code Ref(U16 FormId, const auto&... Target) { return Ask(IfrOp::Ref, {.Store = 0}, FormId, Target...); }

// Chosen's type decides both the type code and the width: U8{1} gives type 0 and one byte, a bare
// 1 gives type 2 and four.
template <class Value>
Code Option(U16 Text, Value Chosen, U8 Flags = 0) {
  return Op(IfrOp::OneOfOption, Text, Flags, TypeOf<Value>, Chosen);
}
template <class Value>
Code Default(Value Chosen, U16 DefaultId = 0) {
  return Op(IfrOp::Default, DefaultId, TypeOf<Value>, Chosen);
}

inline Code Number(uint64_t Value) { return Op(IfrOp::Uint64, Value); }
inline Code Text(U16 StringId) { return Op(IfrOp::StringRef1, StringId); }
inline Code Truth(bool Value) { return Op(Value ? IfrOp::True : IfrOp::False); }
inline Code IdIs(U16 QuestionId, U16 Value) { return Op(IfrOp::EqIdVal, QuestionId, Value); }

// The test closes its own scope before Inside begins, which shows a reader where the expression
// ends: Kind, test, End, Inside, End.
inline Code If(IfrOp Kind, const Code& Test, const Code& Inside) { return Scope(Op(Kind), Scope(Test) + Inside); }
inline Code SuppressIf(const Code& Test, const Code& Inside) { return If(IfrOp::SuppressIf, Test, Inside); }
inline Code GrayOutIf(const Code& Test, const Code& Inside) { return If(IfrOp::GrayOutIf, Test, Inside); }
inline Code Check(IfrOp Kind, U16 Message, const Code& Test) { return Scope(Op(Kind, Message), Scope(Test)); }

// Every form takes string 1 as its title.
inline Code Form(U16 FormId, const Code& Inside) { return Scope(Op(IfrOp::Form, FormId, U16{1}), Inside); }

inline Code VarStore(const EFI_GUID& Guid, const std::string& Name, U16 Size, U16 StoreId = DefaultStoreId) {
  return Op(IfrOp::VarStore, Guid, StoreId, Size, Name);
}
// The store id comes before the GUID here, and behind it in VarStore.
inline Code EfiVarStore(const EFI_GUID& Guid, const std::string& Name, U16 Size, U16 StoreId = DefaultStoreId) {
  return Op(IfrOp::VarStoreEfi, StoreId, Guid, U32{7}, Size, Name);
}

inline Bytes Package(EFI_HII_PACKAGE_TYPE Type, const Bytes& Body) {
  // The low 24 bits hold the length including this word, the top 8 the type. A forms package with
  // a body of 12 bytes starts with 0x02000010.
  return Pack(U32((sizeof(U32) + Body.size()) | Type << 24), Body);
}

// A whole forms package. String 1 is its title.
inline Bytes FormSet(const EFI_GUID& Guid, const Code& Inside,
                     const EFI_GUID& Class = EFI_HII_PLATFORM_SETUP_FORMSET_GUID) {
  // U8{1} goes with the single class GUID behind it.
  return Package(EFI_HII_PACKAGE_FORMS, Scope(Op(IfrOp::FormSet, Guid, U16{1}, U16{0}, U8{1}, Class), Inside));
}

// A string package whose ids count from 1.
inline Bytes Strings(const std::vector<std::u16string>& Texts, const std::string& Language = "en-US") {
  constexpr U8 TextBlock = 0x14, EndBlock = 0;
  // 46 is the package word (4), two offsets (4 each), the language window (32) and the id of the
  // language's name (2). Package adds the first of these, so Body leaves it out.
  constexpr size_t FixedHeaderSize = 46, LanguageWindowSize = 32;
  const U32 HeaderSize = FixedHeaderSize + Language.size() + 1;
  // Written twice, as the header's size and as the offset of the strings, which follow at once.
  // For "en-US" both are 46 + 5 + 1 = 52.
  Code Body{Pack(HeaderSize, HeaderSize, Bytes(LanguageWindowSize), U16{1}, Language)};
  for (const std::u16string& Text : Texts) Body += Code{Pack(TextBlock, Text)};
  return Package(EFI_HII_PACKAGE_STRINGS, Pack(Body, EndBlock));
}

// Packages may be several, joined. The length covers the list's header and the end package too: 16
// bytes of packages give 20 + 16 + 4 = 40.
inline Bytes PackageList(const EFI_GUID& Guid, const Bytes& Packages) {
  const Bytes Body = Pack(Packages, Package(EFI_HII_PACKAGE_END, {}));
  return Pack(Guid, U32(sizeof(EFI_HII_PACKAGE_LIST_HEADER) + Body.size()), Body);
}

}  // namespace Ifr
