/*
 * Turns a control into a small key and back, and brings the user to the question it names. A key
 * is looked up in the page table anew on each call, so it can be kept while the records are
 * rebuilt. Both the lookup and the jump ask GetPathRestriction first, which takes the most
 * restricted step on the way from the page to its topmost ancestor.
 */
#include "gui/pages/tools/question_refs.h"

#include <algorithm>

#include "engine/questions/conditions.h"
#include "engine/services/special_questions.h"
#include "engine/state.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/questions/question_rows.h"
#include "gui/pages/screens/main_frame.h"
#include "gui/pages/screens/mode_switch.h"
#include "gui/pages/screens/page_bodies.h"
#include "gui/pages/screens/page_tabs.h"

namespace {

// ITEM_STATE runs from the least to the most restricted.
ITEM_STATE ToItemState(CONTROL_STATUS Status) {
  if (Status == CONTROL_STATUS_SUPPRESSED) return ITEM_STATE_HIDDEN;
  return Status == CONTROL_STATUS_GRAYED_OUT ? ITEM_STATE_GRAYED : ITEM_STATE_NORMAL;
}

// The least restricted of the submenus that open the page from its parent; normal when none does.
ITEM_STATE GetEntryRestriction(const PAGE_RECORD& Page) {
  const PAGE_RECORD* Parent = GetPageInfo(Page.ParentPage);
  if (!Parent || Parent == &Page) return ITEM_STATE_NORMAL;
  std::optional<ITEM_STATE> Least;
  for (const CONTROL_RECORD& Control : Parent->Controls) {
    if (Control.Type != CONTROL_TYPE_SUBMENU || Control.DestinationPage != Page.PageIndex) continue;
    const ITEM_STATE State = ToItemState(GetControlStatus(Control));
    // One open way is enough: with a grayed and a normal submenu to the same page, the entry
    // counts as normal.
    Least = std::min(Least.value_or(State), State);
  }
  return Least.value_or(ITEM_STATE_NORMAL);
}

PAGE_NODE* FindQuestionRow(PAGE_NODE* Body, const CONTROL_RECORD& Control) {
  return FindNode(Body, [&](PAGE_NODE& Node) {
    // The type is tested first, because the next line dereferences a question that nodes of other
    // types need not have.
    if (!Node.Is(ItemQuestionRow)) return false;
    const SHOWN_CONTROL& Shown = *Node.Item.Question;
    return Shown.PageIndex == Control.PageIndex && Shown.OpcodeOrdinal == Control.OpcodeOrdinal &&
           Shown.QuestionId == Control.QuestionId;
  });
}

void ShowMainFrame() {
  if (IsEasyModeCurrent()) return SwitchToAdvancedMode();
  SwitchToPage(gMainFrameTree);
}

}  // namespace

QUESTION_REF MakeQuestionRef(const CONTROL_RECORD& Control) {
  const PAGE_RECORD* Page = GetPageInfo(Control.PageIndex);
  return {.ControlIndex = Control.OpcodeOrdinal,
          .ControlKey = Control.QuestionId,
          .FormId = Page ? Page->FormId : uint16_t{0}};
}

std::optional<SHOWN_CONTROL> FindReferencedControl(const QUESTION_REF& Ref) {
  const PAGE_RECORD* Page = FindPageRecordByFormId(Ref.FormId);
  if (!Page) return std::nullopt;
  const auto Found = std::ranges::find_if(Page->Controls, [&](const CONTROL_RECORD& Each) {
    return Each.OpcodeOrdinal == Ref.ControlIndex && Each.QuestionId == Ref.ControlKey;
  });
  if (Found == Page->Controls.end() || !Found->Question || Found->IsCheck()) return std::nullopt;
  if (GetSpecialQuestionKey(*Found) == ListTemplateKey) return std::nullopt;

  const ITEM_STATE Restriction = GetPathRestriction(*Page);
  if (Restriction == ITEM_STATE_HIDDEN) return std::nullopt;
  SHOWN_CONTROL Shown(*Found);
  // The flag is set on the object that is returned, so the record in the page table stays as it
  // is.
  if (Restriction == ITEM_STATE_GRAYED) Shown.Flags |= CONTROL_FLAG_READ_ONLY;
  return Shown;
}

ITEM_STATE GetPathRestriction(const PAGE_RECORD& Page) {
  if (gSystemAccessLevel != AccessLevel::User) return ITEM_STATE_NORMAL;
  ITEM_STATE Most = ITEM_STATE_NORMAL;
  // The worst step decides: a page whose own entry is normal, below one whose entry is grayed,
  // comes out grayed.
  for (const PAGE_RECORD* Step : ListPageAncestry(Page)) Most = std::max(Most, GetEntryRestriction(*Step));
  return Most;
}

void GoToQuestion(const CONTROL_RECORD& Control) {
  const PAGE_RECORD* Page = GetPageInfo(Control.PageIndex);
  // Tested before anything is shown, so a refused jump leaves the screen alone.
  if (!Page || !gMainFrameTree || GetPathRestriction(*Page) != ITEM_STATE_NORMAL) return;
  ShowMainFrame();
  const PAGE_RECORD* Top = ListPageAncestry(*Page).back();
  SelectTab(Top->FormId);
  if (Top != Page) OpenPageByIndex(Page->PageIndex);
  // The page may not have opened; a row is looked for only in the body of the wanted page.
  if (!gCurrentPageBody || gCurrentPageBody->Item.Tag != Page->PageIndex) return;

  PAGE_NODE* Row = FindQuestionRow(gCurrentPageBody, Control);
  if (!Row) return;
  gCurrentPageBody->Item.Question = Row->Item.Question;
  if (FocusFirstInside(Row)) ScrollToFocus();
}
