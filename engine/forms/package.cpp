#include "engine/forms/package.h"

#include <algorithm>
#include <utility>

#include "engine/forms/opcodes.h"
#include "platform/uefi/formats/bytes.h"

namespace {

// Far beyond any real form; it bounds what recurses along the scopes.
constexpr size_t MaxScopeDepth = 64;

size_t FixedLength(IfrOp OpCode) {
  using enum IfrOp;
  switch (OpCode) {
    case FormSet: return sizeof(EFI_IFR_FORM_SET);
    case Form: return sizeof(EFI_IFR_FORM);
    case FormMap: return sizeof(EFI_IFR_FORM_MAP) + sizeof(EFI_IFR_FORM_MAP_METHOD);
    case Subtitle: return sizeof(EFI_IFR_SUBTITLE);
    case Text: return sizeof(EFI_IFR_TEXT);
    case ResetButton: return sizeof(EFI_IFR_RESET_BUTTON);
    case Action:
    case Ref: return sizeof(EFI_IFR_QUESTION);
    case OneOf:
    case Numeric: return sizeof(EFI_IFR_NUMERIC);
    case CheckBox: return sizeof(EFI_IFR_CHECKBOX);
    case Date:
    case Time: return sizeof(EFI_IFR_DATE);
    case Password: return sizeof(EFI_IFR_PASSWORD);
    case String: return sizeof(EFI_IFR_STRING);
    case OrderedList: return sizeof(EFI_IFR_ORDERED_LIST);
    case OneOfOption: return sizeof(EFI_IFR_ONE_OF_OPTION);
    case Default: return sizeof(EFI_IFR_DEFAULT);
    case VarStore: return sizeof(EFI_IFR_VARSTORE);
    case VarStoreNameValue: return sizeof(EFI_IFR_VARSTORE_NAME_VALUE);
    case VarStoreEfi: return sizeof(EFI_IFR_VARSTORE_EFI);
    case Guid:
    case RefreshId: return sizeof(EFI_IFR_GUID);
    case EqIdVal: return sizeof(EFI_IFR_EQ_ID_VAL);
    case EqIdId: return sizeof(EFI_IFR_EQ_ID_ID);
    case EqIdValList: return sizeof(EFI_IFR_EQ_ID_VAL_LIST);
    case Get:
    case Set: return sizeof(EFI_IFR_GET);
    case Refresh:
    case Rule:
    case RuleRef:
    case ToString:
    case Find:
    case Span:
    case Uint8: return sizeof(EFI_IFR_OPERAND8);
    case InconsistentIf:
    case NoSubmitIf:
    case VarStoreDevice:
    case StringRef1:
    case QuestionRef1:
    case Uint16: return sizeof(EFI_IFR_OPERAND16);
    case Uint32: return sizeof(EFI_IFR_OP_HEADER) + sizeof(uint32_t);
    case Uint64: return sizeof(EFI_IFR_OP_HEADER) + sizeof(uint64_t);
    default: return sizeof(EFI_IFR_OP_HEADER);
  }
}

// What the fixed part says must follow it.
size_t TailLength(ConstOpcode Opcode) {
  constexpr size_t LimitFields = 3;
  switch (Opcode->OpCode) {
    case IfrOp::Numeric: return LimitFields * GetQuestionWidth(Opcode);
    case IfrOp::OneOfOption: return GetIfrTypeWidth(IfrAs<EFI_IFR_ONE_OF_OPTION>(Opcode).Type);
    case IfrOp::Default: return Opcode->Scope ? 0 : GetIfrTypeWidth(IfrAs<EFI_IFR_DEFAULT>(Opcode).Type);
    case IfrOp::EqIdValList: return IfrAs<EFI_IFR_EQ_ID_VAL_LIST>(Opcode).ListLength * sizeof(uint16_t);
    default: return 0;
  }
}

bool IsWellFormedOpcode(ConstOpcode Opcode) {
  const size_t Fixed = FixedLength(Opcode->OpCode);
  if (Opcode->Length < Fixed || Opcode->Length < Fixed + TailLength(Opcode)) return false;
  switch (Opcode->OpCode) {
    case IfrOp::End: return !Opcode->Scope;
    case IfrOp::Password: return IfrAs<EFI_IFR_PASSWORD>(Opcode).MaxSize <= UINT16_MAX / sizeof(char16_t);
    case IfrOp::FormSet:
    case IfrOp::Rule: return Opcode->Scope;
    default: return Opcode->Scope || !(IsFormOpcode(Opcode) || IsConditionOpcode(Opcode));
  }
}

}  // namespace

bool IsWellFormedFormsPackage(ByteSpan Package) {
  ByteReader In{Package};
  const auto Header = In.Read<EFI_HII_PACKAGE_HEADER>();
  if (Header.Type != EFI_HII_PACKAGE_FORMS || Header.Length != Package.size()) return false;

  size_t Depth = 0;
  size_t FormDepth = 0;  // Of the open form's contents; 0 outside a form.
  do {
    const auto Head = ReadAt<EFI_IFR_OP_HEADER>(Package, In.Position());
    if (!Head || Head->Length < sizeof *Head) return false;
    const auto Opcode = reinterpret_cast<ConstOpcode>(In.Bytes(Head->Length).data());
    if (!In.Ok() || !IsWellFormedOpcode(Opcode) || (Opcode->OpCode == IfrOp::FormSet) != (Depth == 0)) return false;

    Depth += Opcode->Scope;
    if (IsFormOpcode(Opcode) && std::exchange(FormDepth, Depth) != 0) return false;
    if (Opcode->OpCode == IfrOp::End && Depth-- == FormDepth) FormDepth = 0;
  } while (Depth > 0 && Depth <= MaxScopeDepth);
  return Depth == 0;
}

ByteSpan FindFormsPackage(ByteSpan PackageList) {
  ByteReader In{PackageList};
  In.Skip(sizeof(EFI_HII_PACKAGE_LIST_HEADER));
  while (const auto Header = ReadAt<EFI_HII_PACKAGE_HEADER>(PackageList, In.Position())) {
    if (Header->Type == EFI_HII_PACKAGE_END || Header->Length < sizeof *Header) break;
    const ByteSpan Package = In.Bytes(Header->Length);
    if (Header->Type == EFI_HII_PACKAGE_FORMS) return Package;
  }
  return {};
}

EFI_IFR_OP_HEADER* GetFormSetOpcode(const Bytes& Package) {
  return reinterpret_cast<EFI_IFR_OP_HEADER*>(const_cast<uint8_t*>(&Package[sizeof(EFI_HII_PACKAGE_HEADER)]));
}

bool IsFormOpcode(ConstOpcode Opcode) { return Opcode->OpCode == IfrOp::Form || Opcode->OpCode == IfrOp::FormMap; }

GUID_LIST_ENTRY ReadFormSetClass(const Bytes& Package) {
  const ConstOpcode FormSet = GetFormSetOpcode(Package);
  GUID_LIST_ENTRY Identity{.Guid = IfrAs<EFI_IFR_FORM_SET>(FormSet).Guid};
  for (ConstOpcode Opcode = NextOpcode(FormSet); Opcode->OpCode != IfrOp::End; Opcode = SkipScope(Opcode)) {
    if (Opcode->OpCode != IfrOp::Guid || !IfrHolds<EFI_IFR_GUID_CLASS>(Opcode)) continue;
    const auto& Extension = IfrAs<EFI_IFR_GUID_CLASS>(Opcode);
    if (Extension.Extension == IfrExtension::Class) Identity.Class = Extension.Value;
    if (Extension.Extension == IfrExtension::SubClass) Identity.SubClass = Extension.Value;
  }
  return Identity;
}

bool HoldsForm(const Bytes& Package, uint16_t FormId) {
  for (const ConstOpcode Opcode : ScopeOf(GetFormSetOpcode(Package))) {
    if (IsFormOpcode(Opcode) && IfrAs<EFI_IFR_FORM_MAP>(Opcode).FormId == FormId) return true;
  }
  return false;
}
