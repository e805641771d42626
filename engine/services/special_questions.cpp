#include "engine/services/special_questions.h"

#include <algorithm>
#include <map>

#include "engine/forms/form_sets.h"
#include "engine/forms/opcodes.h"
#include "engine/questions/callbacks.h"
#include "engine/strings/languages.h"
#include "engine/strings/strings.h"
#include "platform/uefi/event.h"
#include "platform/uefi/formats/bytes.h"

namespace {

// The scopes that are still open at the control's question, outermost first.
std::vector<EFI_IFR_OP_HEADER*> EnclosingScopes(const CONTROL_RECORD& Control) {
  std::vector<EFI_IFR_OP_HEADER*> Open;
  if (!Control.Condition || !Control.Question) return Open;
  for (EFI_IFR_OP_HEADER* Opcode : OpcodeRange{Control.Condition, Control.Question}) {
    if (Opcode->Scope) Open.push_back(Opcode);
    if (Opcode->OpCode == IfrOp::End && !Open.empty()) Open.pop_back();
  }
  return Open;
}

// Where a comparison keeps its constant, or the first of its list; nothing for any other opcode.
std::optional<size_t> KeyOffset(ConstOpcode Comparison) {
  if (Comparison->OpCode == IfrOp::EqIdVal) return offsetof(EFI_IFR_EQ_ID_VAL, Value);
  if (Comparison->OpCode == IfrOp::EqIdValList) return sizeof(EFI_IFR_EQ_ID_VAL_LIST);
  return std::nullopt;
}

std::span<uint8_t> BytesOf(EFI_IFR_OP_HEADER* Opcode) { return {reinterpret_cast<uint8_t*>(Opcode), Opcode->Length}; }

// The comparison of a suppress-if or gray-out-if that tests a question, directly or negated, against a constant or a
// list of constants; null for a condition of any other shape.
EFI_IFR_OP_HEADER* FindConditionComparison(ConstOpcode Condition) {
  if (Condition->OpCode != IfrOp::SuppressIf && Condition->OpCode != IfrOp::GrayOutIf) return nullptr;
  EFI_IFR_OP_HEADER* Comparison = NextOpcode(Condition);
  if (Comparison->OpCode == IfrOp::Not) Comparison = NextOpcode(Comparison);
  return KeyOffset(Comparison) ? Comparison : nullptr;
}

// The variable of the question that such a condition compares, found from the page on which the condition stands.
std::optional<uint32_t> GetConditionVariableIndex(ConstOpcode Condition, size_t PageIndex) {
  const ConstOpcode Comparison = FindConditionComparison(Condition);
  if (!Comparison) return std::nullopt;
  const CONTROL_RECORD* Compared = FindQuestion(PageIndex, IfrAs<EFI_IFR_EQ_ID_VAL>(Comparison).QuestionId);
  return Compared ? std::optional{Compared->VariableIndex} : std::nullopt;
}

std::optional<SpecialQuestion> ReadSpecialCondition(ConstOpcode Condition, size_t PageIndex) {
  EFI_IFR_OP_HEADER* Comparison = FindConditionComparison(Condition);
  const auto Key = Comparison ? ReadAt<uint16_t>(BytesOf(Comparison), *KeyOffset(Comparison)) : std::nullopt;
  if (!Key) return std::nullopt;

  const auto VariableIndex = GetConditionVariableIndex(Condition, PageIndex);
  if (!VariableIndex || *VariableIndex >= gVariableList.size()) return std::nullopt;
  const EFI_GUID& Store = gVariableList[*VariableIndex].Guid;
  const auto Descriptor = std::ranges::find(gSpecialVariableList, Store, &SPECIAL_VARIABLE::Guid);
  if (Descriptor == gSpecialVariableList.end()) return std::nullopt;
  return SpecialQuestion{*Key, &*Descriptor, *VariableIndex, Comparison};
}

// The tokens of shared texts, kept beside each package: searching a package for a text takes as long as it has
// strings, and a thousand boot options would search it a million times. A driver that removes or replaces its package
// list takes our strings with its string packages, and the database says so.
std::map<EFI_HII_HANDLE, std::map<std::u16string, EFI_STRING_ID, std::less<>>> gSharedTexts;
std::vector<EFI_HII_HANDLE> gRemovedStringPackages;

// Runs at the priority of the driver that changes the database.
EFI_STATUS EFIAPI StringPackageRemoved(uint8_t, const EFI_GUID*, const EFI_HII_PACKAGE_HEADER*, EFI_HII_HANDLE Handle,
                                       EFI_HII_DATABASE_NOTIFY_TYPE) {
  gRemovedStringPackages.push_back(Handle);
  return EFI_SUCCESS;
}

// False when the database cannot tell: each shared text is then read back before its token is given again.
bool WatchStringPackages() {
  static bool Watching = false;
  if (Watching || EFI_ERROR(LocateHiiProtocols())) return Watching;
  EFI_HANDLE Registration = nullptr;
  Watching = !EFI_ERROR(gHiiDatabase->RegisterPackageNotify(gHiiDatabase, EFI_HII_PACKAGE_STRINGS, nullptr,
                                                            StringPackageRemoved, EFI_HII_DATABASE_NOTIFY_REMOVE_PACK,
                                                            &Registration));
  return Watching;
}

void ForgetRemovedStringPackages() {
  std::vector<EFI_HII_HANDLE> Removed;
  {
    const RaisedTpl NoNotifications{TPL_NOTIFY};
    Removed.swap(gRemovedStringPackages);
  }
  for (const EFI_HII_HANDLE Handle : Removed) gSharedTexts.erase(Handle);
}

}  // namespace

std::optional<SpecialQuestion> FindSpecialCondition(const CONTROL_RECORD& Control) {
  for (ConstOpcode Scope : EnclosingScopes(Control)) {
    if (const auto Special = ReadSpecialCondition(Scope, Control.PageIndex)) return Special;
  }
  return std::nullopt;
}

std::optional<uint16_t> GetSpecialQuestionKey(const CONTROL_RECORD& Control) {
  const auto Special = FindSpecialCondition(Control);
  return Special ? std::optional{Special->Key} : std::nullopt;
}

void SetSpecialQuestionKey(CONTROL_RECORD& Control, uint16_t Key) {
  DetachControlOpcodes(Control);
  if (const auto Special = FindSpecialCondition(Control)) {
    WriteAt(BytesOf(Special->Comparison), *KeyOffset(Special->Comparison), Key);
  }
}

EFI_STATUS CallSpecialQuestionCallback(EFI_HII_HANDLE HiiHandle, uint16_t Key, const SPECIAL_VARIABLE& Descriptor) {
  EFI_HII_CONFIG_ACCESS_PROTOCOL* Driver = nullptr;
  EFI_STATUS Status = GetPackageOwnerProtocol(HiiHandle, Driver);
  if (EFI_ERROR(Status)) return Status;

  EFI_IFR_TYPE_VALUE Value{.Ref = {}};
  Value.U64 = reinterpret_cast<uintptr_t>(&Descriptor);
  EFI_BROWSER_ACTION_REQUEST Ignored = EFI_BROWSER_ACTION_REQUEST_NONE;
  {
    const ScopedValue InCallback{gInConfigCallback, true};
    Status = Driver->Callback(Driver, EFI_BROWSER_ACTION_CHANGED, Key, static_cast<uint8_t>(IfrType::Uint64), &Value,
                              &Ignored);
  }
  CompleteFormSetUpdate();
  return Status;
}

std::vector<std::u16string> GetSpecialFilePaths(const SPECIAL_VARIABLE& Descriptor) {
  std::vector<std::u16string> Paths;
  for (std::u16string_view Rest = Descriptor.List; !Rest.empty();) {
    const auto Path = Rest.substr(0, Rest.find(u'|'));
    if (!Path.empty()) Paths.emplace_back(Path);
    Rest.remove_prefix(std::min(Path.size() + 1, Rest.size()));
  }
  return Paths;
}

void CloneQuestionOpcode(CONTROL_RECORD& Control, std::span<const LiveOption> Options) {
  if (!Control.Question) return;
  ConstOpcode Template = FindInScope(Control.Question, IfrOp::OneOfOption);
  const IfrType Type = Template ? IfrAs<EFI_IFR_ONE_OF_OPTION>(Template).Type : IfrType::Uint16;

  ByteWriter Scope;
  for (const LiveOption& Option : Options) {
    constexpr EFI_IFR_OP_HEADER Header{IfrOp::OneOfOption, sizeof(EFI_IFR_ONE_OF_OPTION) + sizeof(uint64_t), false};
    const uint8_t Flags = static_cast<uint8_t>(IfrType::Uint16) | (Option.IsDefault ? IfrOptionFlag::Default : 0);
    Scope.Write(EFI_IFR_ONE_OF_OPTION{Header, Option.Text, Flags, Type}).U64(Option.Value);
  }
  DetachControlOpcodes(Control, Scope.Span());
  Control.Help = GetHelpToken(Control.Question);
}

EFI_STRING_ID GetSharedTextToken(EFI_HII_HANDLE HiiHandle, std::u16string_view Text) {
  const bool Watched = WatchStringPackages();
  ForgetRemovedStringPackages();
  auto& Texts = gSharedTexts[HiiHandle];
  const auto Known = Texts.find(Text);
  if (Known != Texts.end() && Known->second != InvalidStringId &&
      (Watched || FindHiiString(HiiHandle, Known->second) == Text)) {
    return Known->second;
  }
  const EFI_STRING_ID Token = SetStringAllLanguages(HiiHandle, Text);
  Texts.insert_or_assign(std::u16string{Text}, Token);
  return Token;
}

void BuildLanguageOptions(CONTROL_RECORD& Control) {
  if (!Control.Question || !IsQuestionOpcode(Control.Question)) return;
  std::vector<LiveOption> Options;
  for (LANGUAGE_ENTRY& Language : LanguageTable()) {
    Language.NameToken = NewStringAllLanguages(gEngineHiiHandle, Language.NameToken, Language.DisplayName);
    Options.push_back({Language.NameToken, static_cast<uint16_t>(Options.size())});
  }
  CloneQuestionOpcode(Control, Options);

  auto& Statement = IfrAs<EFI_IFR_STATEMENT>(Control.Question);
  const auto MoveToEngine = [From = Control.HiiHandle](EFI_STRING_ID Id) {
    return GetSharedTextToken(gEngineHiiHandle, GetHiiString(From, Id));
  };
  Control.Prompt = Statement.Prompt = MoveToEngine(Statement.Prompt);
  Control.Help = Statement.Help = MoveToEngine(Statement.Help);
  Control.HiiHandle = gEngineHiiHandle;
}
