#include "gui/pages/questions/question_rows.h"

#include <algorithm>

#include "engine/forms/opcodes.h"
#include "engine/questions/callbacks.h"
#include "engine/questions/values.h"
#include "engine/services/special_questions.h"
#include "gui/pages/model/items.h"
#include "gui/pages/model/layout.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/questions/live_values.h"
#include "gui/pages/questions/question_edit.h"
#include "gui/pages/questions/question_values.h"
#include "gui/pages/questions/row_styles.h"
#include "gui/pages/screens/page_bodies.h"
#include "gui/toolkit/loop/application.h"
#include "platform/protocols/setup_forms.h"

namespace {

using enum LAYOUT_TYPE;

constexpr uint8_t MaxSubItemsSideBySide = 4;
constexpr size_t LiveRefreshSeconds = 3;

const SHOWN_CONTROL& QuestionOf(const PAGE_NODE& Node) { return *Node.Item.Question; }
ITEM_STATE GetState(PAGE_NODE& Node) { return GetQuestionState(QuestionOf(Node)); }
void Activate(PAGE_NODE& Node, const ControlValue& Chosen) { ActivateQuestion(QuestionOf(Node), Chosen); }

// A typed number or text shows what was stored, whatever was typed.
void ActivateField(PAGE_NODE& Node, const ControlValue& Chosen) {
  const CONTROL_TYPE Type = QuestionOf(Node).Type;
  if (Type == CONTROL_TYPE_NUMERIC || Type == CONTROL_TYPE_STRING) MarkEditValuesForFormat(Node.Parent);
  Activate(Node, Chosen);
}

// The date and the time are set in the clock's dialog.
bool IsStatement(const SHOWN_CONTROL& Control) {
  return Control.Type == CONTROL_TYPE_TEXT || Control.Type == CONTROL_TYPE_SUBTITLE || Control.IsDateOrTime();
}

bool IsWritable(const CONTROL_RECORD& Control) { return !(Control.Flags & CONTROL_FLAG_READ_ONLY); }

bool IsOnForm(const CONTROL_RECORD& Control, uint16_t FormId) {
  const PAGE_RECORD* Page = GetPageInfo(Control.PageIndex);
  return Page && Page->FormId == FormId && GetPageFormSetGuid(*Page) == MainFormSetGuid;
}

void OnRowFocus(PAGE_NODE& Row, bool Gained) {
  ShowQuestionHelp(Row, Gained);
  // Text that was typed but not entered must not stay on show.
  if (!Gained && QuestionOf(Row).Type == CONTROL_TYPE_STRING) RedrawPageNodes(&Row);
}

constexpr ITEM_TYPE ItemRowPart{.GetState = GetState};

// A click on it is as good as one on the prompt.
constexpr ITEM_TYPE ItemSubmenuMark{
    .GetState = GetState,
    .IsFocusable = [](PAGE_NODE&) { return false; },
    .OnActivate =
        [](PAGE_NODE& Node, const ControlValue&) {
          if (FocusFirstInside(Node.Parent)) Activate(Node, {});
        },
};

// Item.Tag is the reading's index.
constexpr ITEM_TYPE ItemLiveValue{
    .GetValue = [](PAGE_NODE& Node) -> ControlValue {
      const EFI_STRING_ID Prompt = GetPromptToken(QuestionOf(Node).Question);
      return GetSubItemText(Prompt, static_cast<uint8_t>(Node.Item.Tag)).value_or(u"");
    },
    .GetState = GetState,
};

PAGE_NODE& AppendPart(PAGE_NODE& Row, const LAYOUT_ROW& Part) {
  PAGE_NODE& Node = AppendLayoutRow(Row, Part);
  Node.Item.Question = Row.Item.Question;
  return Node;
}

// Its text is the name and the health of a driver or a controller.
bool IsHealthRow(const SHOWN_CONTROL& Control) {
  const auto Special = FindSpecialCondition(Control);
  return Special && (Special->Is(SpecialKind::HealthDriver) || Special->Is(SpecialKind::HealthController));
}

NodeId ChoosePromptStyle(const SHOWN_CONTROL& Control) {
  if (Control.Type == CONTROL_TYPE_SUBTITLE) return RowStyle::Subtitle;
  if (Control.IsLink()) return IsHealthRow(Control) ? RowStyle::HealthLink : RowStyle::Link;
  if (Control.IsDateOrTime()) return RowStyle::TextPrompt;
  if (Control.Type != CONTROL_TYPE_TEXT) return RowStyle::Prompt;
  if (!GetTextTwoToken(Control.Question)) return RowStyle::Paragraph;
  return IsOnForm(Control, SetupForm::Information) ? RowStyle::InformationPrompt : RowStyle::TextPrompt;
}

// Narrows the prompt to make room for that many readings beside it.
void SelectValueStyleByCount(PAGE_NODE& Prompt, size_t Count) {
  Prompt.Id = static_cast<NodeId>(RowStyle::PromptBesideOne + Count - 1);
}

void AppendLiveValues(PAGE_NODE& Row, PAGE_NODE& Prompt) {
  const SHOWN_CONTROL& Control = QuestionOf(Row);
  if (Control.Type != CONTROL_TYPE_ONE_OF && Control.Type != CONTROL_TYPE_STRING) return;
  if (!IsOnForm(Control, SetupForm::Tuning) && !IsOnForm(Control, SetupForm::MemoryTimings)) return;
  const auto Last = CountSubItems(GetPromptToken(Control.Question));
  if (!Last) return;

  const size_t First = *Last < MaxSubItemsSideBySide ? 0 : *Last;
  SelectValueStyleByCount(Prompt, *Last - First + 1);
  for (size_t Index = First; Index <= *Last; ++Index) {
    AppendPart(Row, {.Id = RowStyle::LiveValue,
                     .Layout = LabeledImage,
                     .ValueType = VALUE_OPTION_ITEM,
                     .Type = &ItemLiveValue,
                     .Tag = Index});
  }
}

// The board's own text fields are numbers in disguise, which its driver steps with + and -.
bool IsSteppedText(const CONTROL_RECORD& Control) {
  return Control.IsInteractive() &&
         (IsOnForm(Control, SetupForm::Tuning) || IsOnForm(Control, SetupForm::MemoryTimings));
}

LAYOUT_ROW MapControlToNode(const SHOWN_CONTROL& Control) {
  if (Control.IsCheckBox()) return {.Id = RowStyle::Switch, .Layout = ToggleSwitch};
  switch (Control.Type) {
    case CONTROL_TYPE_ONE_OF: return {.Id = RowStyle::Choice, .Layout = DropDownList};
    case CONTROL_TYPE_NUMERIC: return {.Id = RowStyle::NumberField, .Layout = EditBox};
    case CONTROL_TYPE_STRING:
      return {.Id = IsSteppedText(Control) ? RowStyle::NumberField : RowStyle::TextField, .Layout = EditBox};
    case CONTROL_TYPE_DATE: return {.Id = RowStyle::Picker, .Layout = DatePicker};
    case CONTROL_TYPE_TIME: return {.Id = RowStyle::Picker, .Layout = TimePicker};
    default:
      return {.Id = IsOnForm(Control, SetupForm::Information) ? RowStyle::InformationValue : RowStyle::TextValue,
              .Layout = Label};
  }
}

void AppendPromptAndValue(PAGE_NODE& Row) {
  const SHOWN_CONTROL& Control = QuestionOf(Row);
  PAGE_NODE& Prompt = AppendPart(
      Row, {.Id = ChoosePromptStyle(Control), .Layout = Control.IsLink() ? Button : Label, .Type = &ItemPrompt});
  if (Control.Type == CONTROL_TYPE_SUBMENU) {
    AppendPart(Row, {.Id = RowStyle::SubmenuMark, .Layout = Button, .Type = &ItemSubmenuMark});
  }
  AppendLiveValues(Row, Prompt);

  LAYOUT_ROW Value = MapControlToNode(Control);
  Value.ValueType = GetQuestionValueType(Control);
  Value.Type = &ItemValue;
  if (Value.ValueType != VALUE_NONE && Prompt.Id != RowStyle::Paragraph) AppendPart(Row, Value);
}

// In seconds; 0 for never.
size_t GetRefreshPeriod(const SHOWN_CONTROL& Control) {
  constexpr size_t ClockUnitsPerSecond = 5;
  constexpr size_t ValueUnitsPerSecond = 10;
  const size_t Units = Control.RefreshPeriod();
  if (Units == 0) {
    const bool Sensor = Control.Type == CONTROL_TYPE_ONE_OF && Control.IsInteractive();
    return Sensor && IsOnForm(Control, SetupForm::Monitor) ? LiveRefreshSeconds : 0;
  }
  if (Control.Type == CONTROL_TYPE_ACTION) return Units;
  // Less than a whole second is no period at all.
  return Units / (Control.IsDateOrTime() ? ClockUnitsPerSecond : ValueUnitsPerSecond);
}

// Item.Current counts the seconds.
bool IsDue(PAGE_NODE& Node, size_t Period) {
  if (Period == 0 || ++Node.Item.Current < Period) return false;
  Node.Item.Current = 0;
  return true;
}

bool IsPointerBusy() {
  GUI_POINTER_PROTOCOL& Pointer = CApplication::GetInstance().GetPointerSource()->Protocol;
  return Pointer.IsBusy(&Pointer);
}

// False when nothing was read.
bool ReadAgain(const SHOWN_CONTROL& Control) {
  if (Control.IsInteractive() && (Control.Type == CONTROL_TYPE_ONE_OF || Control.IsCheckBox())) {
    if (IsOnForm(Control, SetupForm::Monitor) && IsPointerBusy()) return false;
    SaveControlValue(nullptr);
    CallQuestionCallback(Control, EFI_BROWSER_ACTION_CHANGING);
    return true;
  }
  return Control.Type == CONTROL_TYPE_ACTION || Control.IsDateOrTime() || !EFI_ERROR(RefreshControlValue(Control));
}

bool IsTimedAction(const CONTROL_RECORD& Control) {
  return Control.Type == CONTROL_TYPE_ACTION &&
         GetSuppressIfValue(Control.Condition, Control.Question) == TimedActionKey;
}

// The driver's timed callback updates what the row above shows, a reading beside it for instance.
void RunTimedAction(PAGE_NODE& Row) {
  const SHOWN_CONTROL& Control = QuestionOf(Row);
  if (Control.IsInteractive()) CallTimedActionCallback(Control);
  if (!Row.Parent) return;
  const auto& Siblings = Row.Parent->Children;
  const auto Place = std::ranges::find(Siblings, &Row, &Ref<PAGE_NODE>::Get);
  if (Place == Siblings.begin() || Place == Siblings.end()) return;
  for (PAGE_NODE* Part : (*std::prev(Place))->Children) Part->Dirty = DIRTY_TEXT;
}

bool HasShownOptions(PAGE_NODE& Value) {
  const auto* Shown = std::get_if<OPTION_LIST>(&Value.ShownFormat);
  const ControlFormat Now = BuildFormatRecord(Value);
  const auto* Options = std::get_if<OPTION_LIST>(&Now);
  return Shown && Options && Shown->Options == Options->Options;
}

bool SuitsRow(const SHOWN_CONTROL& Control, const PAGE_NODE* Row) {
  const SHOWN_CONTROL& Shown = QuestionOf(*Row);
  return Control.Type == Shown.Type && Control.PageIndex == Shown.PageIndex &&
         Control.OpcodeOrdinal == Shown.OpcodeOrdinal && Control.QuestionId == Shown.QuestionId &&
         Control.Prompt == Shown.Prompt && GetQuestionValueType(Control) == GetQuestionValueType(Shown) &&
         GetTextTwoToken(Control.Question) == GetTextTwoToken(Shown.Question);
}

}  // namespace

constexpr ITEM_TYPE ItemQuestionRow{.GetState = GetState, .OnFocus = OnRowFocus};

constexpr ITEM_TYPE ItemPrompt{
    .GetValue = [](PAGE_NODE& Node) -> ControlValue { return QuestionOf(Node).GetPrompt(); },
    .GetState = GetState,
    .IsFocusable = [](PAGE_NODE& Node) { return QuestionOf(Node).IsLink() && IsWritable(QuestionOf(Node)); },
    .OnActivate = Activate,
    .OnClick = [](PAGE_NODE& Node) { FocusFirstInside(Node.Parent); },
};

constexpr ITEM_TYPE ItemValue{
    .GetValue = [](PAGE_NODE& Node) { return GetShownValue(QuestionOf(Node)); },
    .GetFormat = [](PAGE_NODE& Node) { return GetQuestionFormat(QuestionOf(Node)); },
    .GetState = GetState,
    .IsFocusable = [](PAGE_NODE& Node) { return IsWritable(QuestionOf(Node)) && !IsStatement(QuestionOf(Node)); },
    .OnActivate = ActivateField,
};

PAGE_NODE& BuildQuestionRow(PAGE_NODE& List, SHOWN_CONTROL Control) {
  const bool IsSeparator = Control.IsSeparator();
  PAGE_NODE& Row = AppendLayoutRow(List, {.Id = IsStatement(Control) ? RowStyle::StatementRow : RowStyle::QuestionRow,
                                          .Layout = LAYOUT_TYPE::Row,
                                          .Type = &ItemQuestionRow});
  Row.Item.Question = std::make_shared<SHOWN_CONTROL>(std::move(Control));
  if (IsSeparator) {
    Row.Id = RowStyle::SeparatorRow;
    AppendPart(Row, {.Id = RowStyle::SeparatorLine, .Layout = Separator, .Type = &ItemRowPart});
  } else {
    AppendPromptAndValue(Row);
  }
  ApplyStyleTable(Row, GetRowStyles());
  return Row;
}

bool SetQuestionRows(PAGE_NODE& List, ControlList Controls) {
  std::vector<PAGE_NODE*> Rows;
  for (PAGE_NODE* Child : List.Children) {
    if (Child->Is(ItemQuestionRow)) Rows.push_back(Child);
  }
  if (std::ranges::equal(Controls, Rows, SuitsRow)) {
    for (size_t Index = 0; Index < Rows.size(); ++Index) *Rows[Index]->Item.Question = std::move(Controls[Index]);
    return false;
  }
  // The list goes as a whole, which also takes it back to its top.
  DetachNodeWidgets(&List);
  for (PAGE_NODE* Row : Rows) FreeNodeTree(Row);
  for (SHOWN_CONTROL& Control : Controls) BuildQuestionRow(List, std::move(Control));
  return true;
}

void RefreshQuestionRow(PAGE_NODE& Row) {
  const ITEM_STATE State = GetState(Row);
  VisitNodes(&Row, [&](PAGE_NODE& Part) {
    if (Part.Item.State != State) Part.Raise(DIRTY_STATE);
    if (HasValue(Part) && Part.Dirty < DIRTY_TEXT && GetNodeValue(Part) != Part.ShownValue) Part.Raise(DIRTY_TEXT);
  });
  MarkOptionValuesForFormat(&Row);
}

void MarkOptionValuesForFormat(PAGE_NODE* Node) {
  VisitNodes(Node, [](PAGE_NODE& Part) {
    // A sensor's reading is the text of an option, whose index stays the same.
    if (Part.ValueType == VALUE_OPTION && Part.Is(ItemValue) && Part.Dirty < DIRTY_FORMAT && !HasShownOptions(Part)) {
      Part.Raise(DIRTY_FORMAT);
    }
  });
}

void MarkEditValuesForFormat(PAGE_NODE* Node) {
  VisitNodes(Node, [](PAGE_NODE& Part) {
    if (Part.LayoutType != LAYOUT_TYPE::EditBox || !Part.Is(ItemValue)) return;
    Part.Raise(DIRTY_FORMAT);
    if (Part.Parent) Part.Parent->Raise(DIRTY_TEXT);
  });
}

void RefreshCountdowns(PAGE_NODE* Node) {
  VisitNodes(Node, [](PAGE_NODE& Each) {
    if (Each.Is(ItemQuestionRow)) {
      const SHOWN_CONTROL& Control = QuestionOf(Each);
      if (!IsDue(Each, GetRefreshPeriod(Control))) return;
      if (IsTimedAction(Control)) RunTimedAction(Each);
      if (ReadAgain(SHOWN_CONTROL(Control))) RefreshQuestionRow(Each);
    } else if (Each.Is(ItemLiveValue) && IsDue(Each, LiveRefreshSeconds)) {
      if (!IsPointerBusy() && Each.Control && Each.GetView()->IsOnScreen()) Each.Raise(DIRTY_TEXT);
    }
  });
}
