#include "engine/questions/expression.h"

#include <algorithm>

#include "engine/questions/operators.h"
#include "engine/questions/values.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "platform/uefi/formats/bytes.h"

namespace {

using Value = EXPRESSION_VALUE;

// Rules may refer to rules, and so to themselves.
constexpr size_t MaxRuleDepth = 16;
constexpr size_t MaxRuleCalls = 1024;

// Operators of IFR that conditions do not have. Taking one for the end of the expression would give a wrong answer.
bool IsUnsupportedOperator(ConstOpcode Opcode) {
  using enum IfrOp;
  return std::ranges::count(std::array{Get, Set, Map, Security, Match2}, Opcode->OpCode) > 0;
}

// A check inside a question's scope follows that question on the page.
const CONTROL_RECORD* FindCheckedQuestion(const CONTROL_RECORD& Check) {
  const PAGE_RECORD* Page = GetPageInfo(Check.PageIndex);
  if (!Page) return nullptr;
  const CONTROL_RECORD* Question = nullptr;
  for (const CONTROL_RECORD& Control : Page->Controls) {
    if (!Control.IsCheck()) Question = &Control;
    if (Control.IsCheck() && Control.Condition == Check.Condition) return Question;
  }
  return nullptr;
}

class Evaluator {
 public:
  Evaluator(const CONTROL_RECORD& Control, size_t RuleDepth, size_t& RuleCalls)
      : mControl(Control), mStack(Control.HiiHandle), mRuleDepth(RuleDepth), mRuleCalls(RuleCalls) {}

  // The expression ends with the scope that its first opcode opens, or else at the first opcode that is no operator.
  EFI_STATUS Run(ConstOpcode Opcode, Value& Result) {
    for (; !EFI_ERROR(mStack.Status()); Opcode = NextOpcode(Opcode)) {
      if (Opcode->OpCode == IfrOp::End && mStack.ScopeDepth() > 1) {
        mStack.PopScope();
        continue;
      }
      auto Produced = Apply(Opcode);
      if (!Produced) break;
      mStack.PushValue(std::move(*Produced));
      if (Opcode->Scope) mStack.PushScope(Opcode);
    }
    if (IsUnsupportedOperator(Opcode)) mStack.Fail(EFI_UNSUPPORTED);
    Value Top = mStack.PopValue();
    if (!mStack.IsEmpty()) mStack.Fail(EFI_INVALID_PARAMETER);
    Result = EFI_ERROR(mStack.Status()) ? Value{} : std::move(Top);
    return mStack.Status();
  }

 private:
  std::optional<Value> Apply(ConstOpcode Opcode) {
    for (const auto Family : {ApplyNumberOperator, ApplyLogicOperator, ApplyStringOperator}) {
      if (auto Result = Family(Opcode, mStack)) return Result;
    }
    switch (Opcode->OpCode) {
      case IfrOp::EqIdVal: {
        const auto& Test = IfrAs<EFI_IFR_EQ_ID_VAL>(Opcode);
        return Value::Boolean(GetQuestionValueById(Test.QuestionId) == Test.Value);
      }
      case IfrOp::EqIdId: {
        const auto& Test = IfrAs<EFI_IFR_EQ_ID_ID>(Opcode);
        return Value::Boolean(GetQuestionValueById(Test.QuestionId1) == GetQuestionValueById(Test.QuestionId2));
      }
      case IfrOp::EqIdValList: return Value::Boolean(IsInList(Opcode));
      case IfrOp::QuestionRef1: return Value::Integer(GetQuestionValueById(IfrAs<EFI_IFR_OPERAND16>(Opcode).Operand));
      case IfrOp::QuestionRef2: return Value::Integer(GetQuestionValueById(mStack.PopId()));
      case IfrOp::QuestionRef3: return ForeignQuestion(Opcode);
      case IfrOp::This: return OwnQuestion();
      case IfrOp::RuleRef: return RuleValue(IfrAs<EFI_IFR_OPERAND8>(Opcode).Operand);
      default: return std::nullopt;
    }
  }

  Value Failure(EFI_STATUS Status) {
    mStack.Fail(Status);
    return {};
  }

  uint64_t GetQuestionValueById(uint16_t QuestionId) { return GetQuestionValueById(QuestionId, mControl.PageIndex); }

  // A question that does not exist, or whose store cannot be read, is 0.
  uint64_t GetQuestionValueById(uint16_t QuestionId, size_t PageIndex) {
    if (const PAGE_RECORD* Page = GetPageInfo(PageIndex); !Page || !Page->HiiHandle) mStack.Fail(EFI_NOT_FOUND);
    const CONTROL_RECORD* Question = FindQuestion(PageIndex, QuestionId);
    return Question ? NumberOf(*Question) : 0;
  }

  // An ordered list has no number. Its width would depend on its options' conditions, which may ask for it in turn.
  static uint64_t NumberOf(const CONTROL_RECORD& Question) {
    return Question.Is(IfrOp::OrderedList) ? 0 : GetControlNumber(Question);
  }

  bool IsInList(ConstOpcode Opcode) {
    const auto& Test = IfrAs<EFI_IFR_EQ_ID_VAL_LIST>(Opcode);
    auto List = ReadArray<uint16_t>(IfrTail<EFI_IFR_EQ_ID_VAL_LIST>(Opcode));
    List.resize(Test.ListLength);
    return std::ranges::count(List, static_cast<uint16_t>(GetQuestionValueById(Test.QuestionId))) > 0;
  }

  Value OwnQuestion() {
    if (!mControl.IsCheck()) return Value::Integer(NumberOf(mControl));
    const CONTROL_RECORD* Question = FindCheckedQuestion(mControl);
    if (!Question) return Failure(EFI_UNSUPPORTED);
    if (!Question->Is(IfrOp::String)) return Value::Integer(NumberOf(*Question));
    std::u16string Text = GetControlText(*Question);
    return Text.empty() ? Failure(EFI_NOT_STARTED) : Value::String(std::move(Text));
  }

  // The form set is named by its GUID, by its driver's device path, or not at all.
  Value ForeignQuestion(ConstOpcode Opcode) {
    const uint16_t QuestionId = mStack.PopId();
    const EFI_GUID Guid =
        IfrHolds<EFI_IFR_QUESTION_REF3_3>(Opcode) ? IfrAs<EFI_IFR_QUESTION_REF3_3>(Opcode).Guid : EFI_GUID{};
    const EFI_STRING_ID PathId = IfrHolds<EFI_IFR_OPERAND16>(Opcode) ? IfrAs<EFI_IFR_OPERAND16>(Opcode).Operand : 0;

    const PAGE_RECORD* Page = nullptr;
    if (Guid != EFI_GUID{}) {
      Page = FindPageByFormSetGuid(Guid);
      if (!Page) return Failure(EFI_INVALID_PARAMETER);
    } else if (const std::u16string Path = GetHiiString(mControl.HiiHandle, PathId); !Path.empty()) {
      for (const PAGE_RECORD& Other : gPageTable) {
        const bool SameFormSet = Page && Page->HiiHandle == Other.HiiHandle;
        if (!Other.HiiHandle || SameFormSet || GetPageDevicePathText(Other.HiiHandle) != Path) continue;
        if (Page) return {};  // The driver has several form sets.
        Page = &Other;
      }
    }
    return Value::Integer(GetQuestionValueById(QuestionId, Page ? Page->PageIndex : mControl.PageIndex));
  }

  Value RuleValue(uint8_t RuleId) {
    if (mRuleDepth == MaxRuleDepth || ++mRuleCalls > MaxRuleCalls) return Failure(EFI_ABORTED);
    for (size_t Position = 0; const CONTROL_RECORD* Rule = GetPageControl(mControl.PageIndex, Position); ++Position) {
      if (!Rule->Is(IfrOp::Rule) || Rule->QuestionId != RuleId) continue;
      Value Result;
      mStack.Fail(Evaluator{mControl, mRuleDepth + 1, mRuleCalls}.Run(NextOpcode(Rule->Question), Result));
      return Result;
    }
    return Failure(EFI_NOT_FOUND);
  }

  const CONTROL_RECORD& mControl;
  ExpressionStack mStack;
  const size_t mRuleDepth;
  size_t& mRuleCalls;
};

// The scope holds pairs of a match and a result. Without a match, the last match is the result.
Value MapValue(ConstOpcode Map, const Value& Source, const CONTROL_RECORD& Control) {
  Value Match;
  for (ConstOpcode Pair = NextOpcode(Map); Map->Scope && Pair->OpCode != IfrOp::End;) {
    const ConstOpcode Result = SkipScope(Pair);
    if (Result->OpCode == IfrOp::End) break;
    Match = EvaluateValueExpression(Pair, Control).value_or(Value{});
    if (CompareValues(Match, Source, nullptr) == 0) return EvaluateValueExpression(Result, Control).value_or(Value{});
    Pair = SkipScope(Result);
  }
  return Match;
}

Value AccessStore(ConstOpcode Opcode, ExpressionStack& Stack, const CONTROL_RECORD& Control) {
  const auto& Access = IfrAs<EFI_IFR_GET>(Opcode);
  const uint32_t Index = FindVariableByVarStoreId(Access.VarStoreId, Control.HiiHandle).value_or(VarIndex::None);
  const size_t Width = GetIfrTypeWidth(Access.VarStoreType);
  Value Result{Access.VarStoreType};
  // In a name/value store the field is no offset, and only a question can tell which record a name has.
  if (Index == VarIndex::None || gVariableList[Index].IsNameValue()) {
    Stack.Fail(EFI_NOT_FOUND);
  } else if (Opcode->OpCode == IfrOp::Get) {
    Stack.Fail(GetQuestionValue(Index, Access.VarOffset, Width, &Result.Number));
  } else if (Result = Stack.PopValue(); Result.IsNumeric()) {
    SetQuestionValue(Index, Access.VarOffset, Width, &Result.Number);
  }
  return Result;
}

std::optional<Value> ApplyValueOperator(ConstOpcode Opcode, ExpressionStack& Stack, const CONTROL_RECORD& Control) {
  switch (Opcode->OpCode) {
    case IfrOp::Map: return MapValue(Opcode, Stack.PopValue(), Control);
    case IfrOp::Get:
    case IfrOp::Set: return AccessStore(Opcode, Stack, Control);
    case IfrOp::This: return Value::Integer(GetControlNumber(Control));
    case IfrOp::Conditional: {
      const Value IfFalse = Stack.PopValue();
      const Value IfTrue = Stack.PopValue();
      return Stack.PopValue().IsTrue() ? IfTrue : IfFalse;
    }
    default: return ApplyNumberOperator(Opcode, Stack);
  }
}

}  // namespace

EFI_STATUS EvaluateExpression(const CONTROL_RECORD& Control, ConstOpcode Start, EXPRESSION_VALUE& Result) {
  Result = {};
  if (!Start || !Start->Scope || (!IsConditionOpcode(Start) && Start->OpCode != IfrOp::Value)) return EFI_SUCCESS;
  size_t RuleCalls = 0;
  return Evaluator{Control, 0, RuleCalls}.Run(NextOpcode(Start), Result);
}

std::optional<EXPRESSION_VALUE> EvaluateValueExpression(ConstOpcode First, const CONTROL_RECORD& Control) {
  ExpressionStack Stack{Control.HiiHandle};
  for (ConstOpcode Opcode = First, End = SkipScope(First); Opcode < End;) {
    if (Opcode->OpCode == IfrOp::Undefined) return std::nullopt;
    if (auto Produced = ApplyValueOperator(Opcode, Stack, Control)) Stack.PushValue(std::move(*Produced));
    if (EFI_ERROR(Stack.Status())) return std::nullopt;
    Opcode = Opcode->OpCode == IfrOp::Map ? SkipScope(Opcode) : NextOpcode(Opcode);
  }
  Value Result = Stack.PopValue();
  return Result.IsNumeric() ? std::optional{Result} : std::nullopt;
}

Bytes EvaluateDefaultExpression(const CONTROL_RECORD& Control) {
  if (!Control.Question) return {};
  for (const ConstOpcode Opcode : ScopeOf(Control.Question)) {
    if (Opcode->OpCode != IfrOp::Default || !Opcode->Scope) continue;
    Value Result;
    EvaluateExpression(Control, NextOpcode(Opcode), Result);
    // Arithmetic always gives 64 bits; the question's neighbours in the store must not get the rest.
    const size_t Width = GetControlDataWidth(Control);
    if (Result.IsNumeric()) return NumberToBytes(Result.Number, Width);
    const auto Text = Result.IsString() ? Result.GetText(Control.HiiHandle) : std::nullopt;
    return Text ? TextToBytes(*Text, Width) : Bytes{};
  }
  return {};
}
