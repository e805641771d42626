#include "engine/forms/parser/parser.h"

#include "engine/forms/package.h"
#include "engine/forms/parser/form_map.h"
#include "engine/forms/parser/question_scope.h"
#include "engine/forms/parser/var_stores.h"
#include "engine/messages.h"
#include "platform/uefi/formats/bytes.h"

namespace {

using Opcode = EFI_IFR_OP_HEADER*;

constexpr size_t ControlLimit = 65533;

std::optional<CONTROL_TYPE> ControlTypeOf(ConstOpcode Op) {
  switch (Op->OpCode) {
    case IfrOp::Subtitle: return CONTROL_TYPE_SUBTITLE;
    case IfrOp::Text: return CONTROL_TYPE_TEXT;
    case IfrOp::OneOf: return CONTROL_TYPE_ONE_OF;
    case IfrOp::CheckBox: return GetCheckboxType(Op);
    case IfrOp::Numeric: return CONTROL_TYPE_NUMERIC;
    case IfrOp::Password: return CONTROL_TYPE_PASSWORD;
    case IfrOp::Action: return CONTROL_TYPE_ACTION;
    case IfrOp::ResetButton: return CONTROL_TYPE_RESET_BUTTON;
    case IfrOp::Ref: return CONTROL_TYPE_SUBMENU;
    case IfrOp::NoSubmitIf: return CONTROL_TYPE_NO_SUBMIT;
    case IfrOp::InconsistentIf: return CONTROL_TYPE_INCONSISTENT;
    case IfrOp::Rule: return CONTROL_TYPE_RULE;
    case IfrOp::Date: return CONTROL_TYPE_DATE;
    case IfrOp::Time: return CONTROL_TYPE_TIME;
    case IfrOp::String: return CONTROL_TYPE_STRING;
    case IfrOp::OrderedList: return CONTROL_TYPE_ORDERED_LIST;
    case IfrOp::Locked: return CONTROL_TYPE_NONE;
    default: return std::nullopt;
  }
}

bool IsCheckOpcode(ConstOpcode Op) { return Op->OpCode == IfrOp::InconsistentIf || Op->OpCode == IfrOp::NoSubmitIf; }

bool HasValueExpression(ConstOpcode Question) {
  return FindInScope(Question, IfrOp::Map) || FindInScope(Question, IfrOp::Read) || FindInScope(Question, IfrOp::Write);
}

// A form map lists ways to show the form; the standard one is preferred.
void ReadFormMapTitle(ConstOpcode FormMap, PAGE_RECORD& Page) {
  const auto Methods = ReadArray<EFI_IFR_FORM_MAP_METHOD>(IfrTail<EFI_IFR_FORM_MAP>(FormMap));
  Page.Title = Methods.front().Title;
  for (const auto& Method : Methods) {
    if (EFI_HII_STANDARD_FORM_GUID != Method.Identifier) continue;
    Page.Title = Method.Title;
    Page.Flags |= PAGE_FLAG_STANDARD_MAP;
    return;
  }
}

class FormSetParser {
 public:
  FormSetParser(const FORMSET_RECORD& FormSet, const std::vector<VARIABLE_RECORD>& Variables)
      : mFormSet(FormSet),
        mOpcode(GetFormSetOpcode(*FormSet.Package)),
        mForms(BuildFormPageMap(mOpcode)),
        mStores(FormSet.HiiHandle, Variables) {}

  std::optional<std::vector<PAGE_RECORD>> Parse(std::vector<VARIABLE_RECORD>& Variables) {
    if (mForms.PageCount() >= NoPage) return std::nullopt;
    mStores.AddSetupVariable(mFormSet.Identity.Guid);
    for (Opcode Op = NextOpcode(mOpcode), End = SkipScope(mOpcode); Op < End;) {
      Visit(Op);
      Op = IsFormOpcode(Op) ? ParseForm(Op) : NextOpcode(Op);
    }
    mStores.MergeVariableList(Variables);
    return std::move(mPages);
  }

 private:
  // What holds both inside and outside a form: conditions and stores.
  void Visit(Opcode Op) {
    if (mCondition && Op >= mConditionEnd) mCondition = nullptr;
    if (!mCondition && IsConditionOpcode(Op)) {
      mCondition = Op;
      mConditionEnd = SkipScope(Op);
    }
    mStores.ParseVarStore(Op);
  }

  // Returns the opcode behind the form.
  Opcode ParseForm(Opcode Form) {
    const uint16_t PageIndex = mPages.size() + 1;
    PAGE_RECORD& Page = mPages.emplace_back(PAGE_RECORD{.HiiHandle = mFormSet.HiiHandle,
                                                        .FormId = IfrAs<EFI_IFR_FORM_MAP>(Form).FormId,
                                                        .Title = GetTitleToken(Form),
                                                        .PageIndex = PageIndex,
                                                        .ParentPage = mForms.ParentOf(PageIndex)});
    if (Form->OpCode == IfrOp::FormMap) ReadFormMapTitle(Form, Page);

    mLocked = false;
    mOrdinal = 0;
    const Opcode End = SkipScope(Form);
    for (Opcode Op = NextOpcode(Form); Op < End;) Op = ParseStatement(Op, Page);
    if (Page.Controls.size() > ControlLimit) ShowUnrecoverableError(u"Reached STEN Maximum supported Controls");
    return End;
  }

  // Returns the next opcode that is the form's own business.
  Opcode ParseStatement(Opcode Op, PAGE_RECORD& Page) {
    Visit(Op);
    if (Op->OpCode == IfrOp::ModalTag) Page.Flags |= PAGE_FLAG_MODAL;
    if (Op->OpCode == IfrOp::Locked) mLocked = true;
    const auto Type = ControlTypeOf(Op);
    if (!Type) return NextOpcode(Op);

    CONTROL_RECORD& Control = AppendControlRecord(Page, *Type, mCondition);
    if (Control.IsCheck()) return SkipCountedScope(Op);
    Control.Question = Op;
    if (*Type == CONTROL_TYPE_SUBTITLE) {
      Control.Prompt = GetTitleToken(Op);
      // Its scope holds statements of their own. An empty one is passed over like any other control's.
      if (Op->Scope && NextOpcode(Op)->OpCode == IfrOp::End) ++mOrdinal;
      return NextOpcode(Op);
    }
    Describe(Control, Page);
    const Opcode Next = SkipCountedScope(Op);

    // The question's checks follow it on the page, each under no condition but itself.
    for (const Opcode Inner : ScopeOf(Op)) {
      if (IsCheckOpcode(Inner)) AppendControlRecord(Page, *ControlTypeOf(Inner), Inner);
    }
    return Next;
  }

  // The opcodes inside the scopes of a form's earlier controls number the next control. That stays the same when a
  // driver adds or drops a question elsewhere in the form set, and at every boot.
  Opcode SkipCountedScope(Opcode Op) {
    if (!Op->Scope) return NextOpcode(Op);
    for ([[maybe_unused]] const Opcode Inner : ScopeOf(Op)) ++mOrdinal;
    return SkipScope(Op);
  }

  CONTROL_RECORD& AppendControlRecord(PAGE_RECORD& Page, CONTROL_TYPE Type, Opcode Condition) {
    CONTROL_RECORD& Control = Page.Controls.emplace_back();
    Control.HiiHandle = mFormSet.HiiHandle;
    Control.Type = Type;
    Control.PageIndex = Page.PageIndex;
    Control.Flags = mLocked ? CONTROL_FLAG_VISIBLE | CONTROL_FLAG_READ_ONLY : CONTROL_FLAG_VISIBLE;
    Control.OpcodeOrdinal = mOrdinal;
    Control.Condition = Condition;
    Control.Opcodes = mFormSet.Package;
    return Control;
  }

  void Describe(CONTROL_RECORD& Control, const PAGE_RECORD& Page) {
    const Opcode Op = Control.Question;
    if (Control.Type == CONTROL_TYPE_NONE) return;
    if (Control.Type == CONTROL_TYPE_RULE) {
      Control.QuestionId = IfrAs<EFI_IFR_OPERAND8>(Op).Operand;
      Control.Condition = NextOpcode(Op);
      return;
    }
    Control.Prompt = IfrAs<EFI_IFR_STATEMENT>(Op).Prompt;
    Control.Help = GetHelpToken(Op);
    ScanQuestionScope(Control);
    if (Control.Type == CONTROL_TYPE_RESET_BUTTON) Control.QuestionId = IfrAs<EFI_IFR_RESET_BUTTON>(Op).DefaultId;
    if (!IsQuestionOpcode(Op)) return;

    Control.QuestionId = IfrAs<EFI_IFR_QUESTION>(Op).QuestionId;
    if ((Page.Flags & PAGE_FLAG_STANDARD_MAP) && HasValueExpression(Op)) Control.Flags |= CONTROL_FLAG_VALUE_EXPRESSION;
    if (Control.Type == CONTROL_TYPE_SUBMENU) return FindDestination(Control);
    Control.VariableIndex = mStores.LookupVarStore(Op, GetDeclaredWidth(Op));
    if (Control.VariableIndex == VarIndex::None) Control.LocalValue = std::make_shared<Bytes>(Control.StdDefault);
  }

  // Within the form set. A reference without a form id stays on its page until its value says otherwise.
  void FindDestination(CONTROL_RECORD& Control) const {
    const ConstOpcode Ref = Control.Question;
    Control.DestinationPage =
        IfrHolds<EFI_IFR_REF>(Ref) ? mForms.LookupFormPage(IfrAs<EFI_IFR_REF>(Ref).FormId) : Control.PageIndex;
    if (IfrHolds<EFI_IFR_REF2>(Ref)) Control.TargetQuestionId = IfrAs<EFI_IFR_REF2>(Ref).QuestionId;
  }

  const FORMSET_RECORD& mFormSet;
  const Opcode mOpcode;
  const FORM_PAGE_MAP mForms;
  VarStoreMap mStores;
  std::vector<PAGE_RECORD> mPages;
  Opcode mCondition = nullptr;  // The outermost open one, which may lie outside the form.
  Opcode mConditionEnd = nullptr;
  bool mLocked = false;
  uint16_t mOrdinal = 0;
};

}  // namespace

bool HasSetupClass(const FORMSET_RECORD& FormSet) {
  const auto Class = ReadAt<EFI_GUID>(IfrTail<EFI_IFR_FORM_SET>(GetFormSetOpcode(*FormSet.Package)));
  return Class == EFI_HII_PLATFORM_SETUP_FORMSET_GUID || Class == EFI_HII_DRIVER_HEALTH_FORMSET_GUID;
}

std::optional<std::vector<PAGE_RECORD>> ParseFormSet(const FORMSET_RECORD& FormSet,
                                                     std::vector<VARIABLE_RECORD>& Variables) {
  return FormSetParser{FormSet, Variables}.Parse(Variables);
}
