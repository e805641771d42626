#include "engine/questions/conditions.h"

#include "engine/forms/form_sets.h"
#include "engine/messages.h"
#include "engine/questions/expression.h"
#include "engine/questions/values.h"
#include "engine/state.h"
#include "engine/strings/strings.h"
#include "resources/string_ids.h"

namespace {

CONTROL_STATUS StatusWhenTrue(ConstOpcode Condition) {
  switch (Condition->OpCode) {
    case IfrOp::GrayOutIf: return CONTROL_STATUS_GRAYED_OUT;
    case IfrOp::InconsistentIf: return CONTROL_STATUS_INCONSISTENT;
    case IfrOp::NoSubmitIf: return CONTROL_STATUS_NO_SUBMIT;
    default: return CONTROL_STATUS_SUPPRESSED;
  }
}

bool IsFailedCheck(CONTROL_STATUS Status) {
  return Status == CONTROL_STATUS_INCONSISTENT || Status == CONTROL_STATUS_NO_SUBMIT;
}

CONTROL_STATUS Evaluate(const CONTROL_RECORD& Control, ConstOpcode Condition) {
  EXPRESSION_VALUE Result;
  EvaluateExpression(Control, Condition, Result);
  return Result.IsTrue() ? StatusWhenTrue(Condition) : CONTROL_STATUS_ACTIVE;
}

// The scopes that are open at Target, outermost first. A check has no opcode to aim at; its way ends at the first one.
std::vector<ConstOpcode> OpenScopes(ConstOpcode Outermost, ConstOpcode Target) {
  std::vector<ConstOpcode> Open{Outermost};
  for (ConstOpcode Opcode = NextOpcode(Outermost); Opcode != Target; Opcode = NextOpcode(Opcode)) {
    if (!Target && IsFailedCheck(StatusWhenTrue(Open.back()))) break;
    if (Opcode->Scope) Open.push_back(Opcode);
    if (Opcode->OpCode == IfrOp::End) Open.pop_back();
    if (Open.empty()) break;
  }
  return Open;
}

// From the inside out. Hiding beats graying, and a check counts only when nothing encloses it.
CONTROL_STATUS GetConditionStatus(const CONTROL_RECORD& Control, ConstOpcode Outermost, ConstOpcode Target) {
  if (!IsConditionOpcode(Outermost)) return CONTROL_STATUS_ACTIVE;
  const std::vector<ConstOpcode> Open = OpenScopes(Outermost, Target);
  CONTROL_STATUS Status = CONTROL_STATUS_ACTIVE;
  for (auto Scope = Open.rbegin(); Scope != Open.rend() && Status != CONTROL_STATUS_SUPPRESSED; ++Scope) {
    const CONTROL_STATUS Level = Evaluate(Control, *Scope);
    if (Level != CONTROL_STATUS_ACTIVE || IsFailedCheck(Status)) Status = Level;
  }
  return Status;
}

CONTROL_STATUS GetAccessStatus(uint32_t Access) {
  if (gSystemAccessLevel != AccessLevel::User) return CONTROL_STATUS_ACTIVE;
  if (Access == CONTROL_FLAG_ACCESS_HIDDEN_FOR_USER) return CONTROL_STATUS_SUPPRESSED;
  return Access == CONTROL_FLAG_ACCESS_GRAYED_FOR_USER ? CONTROL_STATUS_GRAYED_OUT : CONTROL_STATUS_ACTIVE;
}

// Other drivers' forms know nothing of access levels. A user gets to work one only when its driver presents it: when
// the running SendForm asked for that form set. The others that the call's handles bring, and those that drivers
// publish while it runs, stay closed.
bool IsClosedToUser(const CONTROL_RECORD& Control) {
  if (gSystemAccessLevel != AccessLevel::User) return false;
  const FORMSET_RECORD* FormSet = FindFormSet(Control.HiiHandle);
  return FormSet && FormSet->Counted && !IsRequestedFormSet(*FormSet);
}

// Only Read yields a value to keep; the others work through the Set operators inside them.
void RunValueExpressions(const CONTROL_RECORD& Control) {
  for (const ConstOpcode Opcode : ScopeOf(Control.Question)) {
    const ConstOpcode Next = NextOpcode(Opcode);
    if (Opcode->OpCode == IfrOp::Read) {
      if (const auto Value = EvaluateValueExpression(Next, Control)) SetControlNumber(Control, Value->Number);
    } else if (Opcode->OpCode == IfrOp::Write) {
      EvaluateValueExpression(Next, Control);
    } else if (Opcode->OpCode == IfrOp::Default && Next->OpCode == IfrOp::Value) {
      EvaluateValueExpression(NextOpcode(Next), Control);
    }
  }
}

bool ReportCheck(const PAGE_RECORD& Page, CONTROL_STATUS Failed, EFI_STRING_ID Title) {
  for (const CONTROL_RECORD& Control : Page.Controls) {
    if (!Control.IsCheck() || !Control.Condition || StatusWhenTrue(Control.Condition) != Failed) continue;
    if (GetControlStatus(Control) != Failed) continue;
    const EFI_STRING_ID Message = IfrAs<EFI_IFR_OPERAND16>(Control.Condition).Operand;
    return ShowEngineMessage(Title, GetHiiString(Control.HiiHandle, Message));
  }
  return false;
}

}  // namespace

CONTROL_STATUS GetControlStatus(const CONTROL_RECORD& Control) {
  if ((Control.Flags & CONTROL_FLAG_VALUE_EXPRESSION) && Control.Question) RunValueExpressions(Control);
  if (const uint32_t Access = Control.Flags & CONTROL_FLAG_ACCESS_MASK) return GetAccessStatus(Access);
  if (Control.Type == CONTROL_TYPE_RULE) return CONTROL_STATUS_SUPPRESSED;  // There is nothing to show.
  const CONTROL_STATUS Status = GetConditionStatus(Control, Control.Condition, Control.Question);
  return Status == CONTROL_STATUS_ACTIVE && IsClosedToUser(Control) ? CONTROL_STATUS_GRAYED_OUT : Status;
}

CONTROL_STATUS GetOptionConditionStatus(const CONTROL_RECORD& Control, ConstOpcode Condition, ConstOpcode Option) {
  return GetConditionStatus(Control, Condition, Option);
}

bool ReportInconsistentIf(const PAGE_RECORD& Page) {
  return ReportCheck(Page, CONTROL_STATUS_INCONSISTENT, Str::InconsistencyError);
}

bool ReportNoSubmitIf() {
  for (const PAGE_RECORD& Page : gPageTable) {
    if (Page.HiiHandle && ReportCheck(Page, CONTROL_STATUS_NO_SUBMIT, Str::SubmitError)) return true;
  }
  return false;
}
