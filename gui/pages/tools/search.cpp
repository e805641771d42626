/*
 * Finds the questions whose English prompt holds a typed term and lists them over the page on
 * which F9 was pressed. HotKeyF9 remembers that page and its focus, then builds the search page;
 * RunSearch reads the field, fills gSearchHits and has the rows built from it. Hits are kept as
 * references and not as controls, so RebuildSearchResults can look them up again after the forms
 * changed. CloseSearch and OpenHitPage both hand the screen back to the remembered page.
 */
#include "gui/pages/tools/search.h"

#include <algorithm>

#include "engine/services/special_questions.h"
#include "engine/strings/strings.h"
#include "gui/pages/dialogs/message_box.h"
#include "gui/pages/model/items.h"
#include "gui/pages/model/layout.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/questions/question_rows.h"
#include "gui/pages/questions/question_values.h"
#include "gui/pages/screens/main_frame.h"
#include "gui/pages/screens/mode_switch.h"
#include "gui/pages/screens/page_bodies.h"
#include "gui/pages/styles.h"
#include "gui/toolkit/loop/application.h"
#include "platform/protocols/setup_forms.h"
#include "platform/uefi/text/print.h"
#include "resources/image_ids.h"
#include "resources/string_ids.h"

NodeRef gSearchPageTree;

namespace {

using enum LAYOUT_TYPE;
using namespace Prop;

enum : NodeId { InputArea = 1, Field, Results };

// Prompts are compared in this language, whatever language the screen shows.
constexpr std::string_view SearchLanguage = "en-US";
// Pages that are lists or read-outs, whose rows would only crowd the results.
// clang-format off
constexpr uint16_t SEARCH_EXCLUDED_FORMS[] = {
    SetupForm::Information, SetupForm::Hidden, 10074, 10254, 10039, 10025, 10022, 10023, 10024, 10252,
    SetupForm::UsbPorts, 10028, 10268, 10042, 10065, 10066, 10070, 10068, 10069, 10050, 10051, 10052, 10053};
// clang-format on
constexpr CONTROL_TYPE SearchedTypes[] = {CONTROL_TYPE_ONE_OF, CONTROL_TYPE_CHECKBOX, CONTROL_TYPE_NUMERIC,
                                          CONTROL_TYPE_STRING};
// The "Not Found" message, with the term in it, is cut to this many characters.
constexpr size_t NotFoundLength = 99;

// The results start at 80 + 136 = 216 and end 16 above the band's lower edge at 688, which leaves
// them a height of 456.
constexpr int32_t BandTop = 80;
constexpr int32_t BandHeight = 608;
constexpr int32_t Left = 96;
constexpr int32_t InputHeight = 136;
constexpr int32_t ResultsTop = BandTop + InputHeight;

// What the last accepted search found. It is emptied when the search opens and when it is closed.
std::vector<QUESTION_REF> gSearchHits;
// The page and focus from before F9. Both are set by HotKeyF9 before the search page takes over
// the screen.
NodeRef gSearchReturnTree;
NodeRef gSearchReturnFocus;

char16_t ToUpper(char16_t Character) {
  // Only a to z change; accented letters and other scripts stay as they are and must match
  // exactly.
  return Character >= u'a' && Character <= u'z' ? Character - u'a' + u'A' : Character;
}

std::u16string UpperCase(std::u16string Text) {
  std::ranges::transform(Text, Text.begin(), ToUpper);
  return Text;
}

bool IsSearchedPage(const PAGE_RECORD& Page) {
  return Page.HiiHandle && Page.FormId != 0 && GetPageFormSetGuid(Page) == MainFormSetGuid &&
         !std::ranges::count(SEARCH_EXCLUDED_FORMS, Page.FormId) && !Page.Controls.empty();
}

bool IsSearchedControl(const CONTROL_RECORD& Control) {
  // Questions with a special key of whatever kind are left out, while the tools' lookup in
  // FindReferencedControl turns away only the list template.
  return Control.Question && std::ranges::count(SearchedTypes, Control.Type) && !GetSpecialQuestionKey(Control);
}

std::u16string GetTerm() {
  const PAGE_NODE* Input = FindNodeById(gSearchPageTree, Field);
  return Input && Input->Item.Text ? Input->Item.Text->substr(0, MaxSearchLength) : std::u16string();
}

bool IsTooShort(std::u16string_view Term) {
  // A single digit is taken as a term, a single letter is not: "7" is searched for, "a" is
  // refused, "ab" is fine.
  return Term.empty() || (Term.size() == 1 && !(Term[0] >= u'0' && Term[0] <= u'9'));
}

// The search gives the screen back to the page that it came from, which may be the easy page, and the hit's page
// opens from there.
void OpenHitPage(const SHOWN_CONTROL& Control) {
  const PAGE_RECORD* Page = GetPageInfo(Control.PageIndex);
  // GoToQuestion makes the same test, but it must also be made here, before gCurrentPageTree is
  // changed: a refused link leaves the search page current.
  if (!Page || GetPathRestriction(*Page) != ITEM_STATE_NORMAL) return;
  // The control belongs to a node of the search page, which may go while the other page opens, so
  // the jump works on a copy.
  const SHOWN_CONTROL Kept = Control;
  gCurrentPageTree = gSearchReturnTree;
  GoToQuestion(Kept);
}

// A line under the question's row, as a link to its page.
constexpr NODE_PROPERTY HitPathRowLook[] = {
    Width(Theme::PageWidth),
    FitHeight(),
    LeftMargin(2 * Theme::Grid),
};
constexpr NODE_PROPERTY HitPathLook[] = {Width(Theme::PageWidth - 4 * Theme::Grid),
                                         Height(28),
                                         FontSize(Theme::NoteFontSize),
                                         AlignY(Alignment::Start),
                                         TextColour(Theme::SecondaryText),
                                         HoverTextColour(Theme::Text),
                                         FocusTextColour(Theme::Accent),
                                         HoverFocusTextColour(Theme::Accent),
                                         DisabledTextColour(Theme::DisabledText)};

// The line goes with the question when its page hides it.
ITEM_STATE GetHitPathRowState(PAGE_NODE& Node) {
  // Asked anew each time the state is wanted, so a question that becomes hidden through an edit in
  // the results takes its path line with it.
  return GetQuestionState(*Node.Item.Question) == ITEM_STATE_HIDDEN ? ITEM_STATE_HIDDEN : ITEM_STATE_NORMAL;
}

constexpr ITEM_TYPE ItemHitPathRow{.GetState = GetHitPathRowState};

constexpr ITEM_TYPE ItemHitPath{
    .GetValue = [](PAGE_NODE& Node) -> ControlValue {
      const PAGE_RECORD* Page = GetPageInfo(Node.Item.Question->PageIndex);
      return Page ? PagePathText(*Page) : std::u16string();
    },
    .GetState =
        [](PAGE_NODE& Node) {
          if (GetHitPathRowState(Node) == ITEM_STATE_HIDDEN) return ITEM_STATE_HIDDEN;
          const PAGE_RECORD* Page = GetPageInfo(Node.Item.Question->PageIndex);
          // Grayed when the way is closed to the user, which is when OpenHitPage would do nothing.
          return Page && GetPathRestriction(*Page) == ITEM_STATE_NORMAL ? ITEM_STATE_NORMAL : ITEM_STATE_GRAYED;
        },
    .OnActivate = [](PAGE_NODE& Node, const ControlValue&) { OpenHitPage(*Node.Item.Question); },
};

// A row of the question, and under it the way to its page. The number of questions shown.
size_t BuildSearchResultRows(PAGE_NODE& List) {
  size_t Shown = 0;
  for (const QUESTION_REF& Hit : gSearchHits) {
    auto Control = FindReferencedControl(Hit);
    // A hit that cannot be shown now is passed over but stays in gSearchHits, so a later rebuild
    // can bring it back.
    if (!Control) continue;
    // Made before the control is moved into the question's row. The path line and its link share
    // this one object.
    const auto Question = std::make_shared<SHOWN_CONTROL>(*Control);
    BuildQuestionRow(List, std::move(*Control));
    PAGE_NODE& Path = AppendLayoutRow(List, {.Layout = Row, .Look = HitPathRowLook, .Type = &ItemHitPathRow});
    Path.Item.Question = Question;
    AppendLayoutRow(Path, {.Layout = Button, .Look = HitPathLook, .Type = &ItemHitPath}).Item.Question = Question;
    // A hidden question still gets its rows, as its state may change, but it does not count. When
    // all hits are hidden, the search reports that nothing was found.
    Shown += GetQuestionState(*Question) != ITEM_STATE_HIDDEN;
  }
  return Shown;
}

void RemoveSearchResults(PAGE_NODE& List) {
  // The widgets are detached while the nodes they belong to still exist; only then are the nodes
  // freed.
  DetachNodeWidgets(&List);
  FreeChildNodes(List);
}

size_t ShowSearchResults() {
  PAGE_NODE* List = FindNodeById(gSearchPageTree, Results);
  if (!List) return 0;
  RemoveSearchResults(*List);
  const size_t Shown = BuildSearchResultRows(*List);
  UpdateNodeWidgets(gSearchPageTree);
  return Shown;
}

// Back to where F9 was pressed.
void CloseSearch() {
  gSearchHits.clear();
  // The search tree is on the screen until the switch below, so it is kept in hand and freed last.
  const NodeRef Search = gSearchPageTree;
  SwitchToPage(gSearchReturnTree, gSearchReturnFocus);
  // Settings may have been edited in the results, and the page behind can show the same ones.
  RedrawPageNodes(gCurrentPageBody);
  CApplication::GetInstance().ResetPointerHover();
  FreeNodeTree(Search);
}

void SearchExitButton() { CloseSearch(); }

void SearchEscHandler() {
  if (CApplication::GetInstance().GetLastKey().ScanCode == SCAN_ESC) CloseSearch();
}

void ShowAgain() {
  if (gSearchPageTree) ShowPage(gSearchPageTree);
}

void ShowSearchTooShort() {
  // The message box takes the screen, so the search page has to be shown again after it.
  GuiMessageBoxIdText(0, GetHiiString(Str::SearchTooShort));
  ShowAgain();
}

void ShowSearchNotFound(std::u16string_view Term) {
  const std::u16string Message = Format(GetHiiString(Str::SearchNotFound), UpperCase(std::u16string(Term)));
  GuiMessageBoxIdText(Str::SearchNotFoundTitle, Message.substr(0, NotFoundLength));
  ShowAgain();
}

void RunSearch() {
  const std::u16string Term = GetTerm();
  // A refused term leaves the earlier hits and their rows in place.
  if (IsTooShort(Term)) return ShowSearchTooShort();
  gSearchHits = CollectSearchHits(Term);
  // The rows are replaced even when nothing is found, so the results of the term before do not
  // stay under the message.
  if (ShowSearchResults() > 0) return ShowAgain();
  ShowSearchNotFound(Term);
}

void OnFieldEntered() {
  constexpr char16_t Enter = u'\r';
  if (CApplication::GetInstance().GetLastKey().UnicodeChar == Enter) RunSearch();
}

void SearchOkButton() {
  // The field hands over what was typed as it loses the focus.
  CFocusChain::GetInstance().DropFocus(CFocusChain::GetInstance().GetFocusedView());
  RunSearch();
}

constexpr ITEM_TYPE ItemSearchPage{.OnCancel = SearchEscHandler};

// Up and Down go between the input area and the results; Left and Right move along the input area.
// clang-format off
constexpr LAYOUT_ROW SearchRows[] = {
    {.Layout = PageContainer, .Look = Styles::Overlay, .Style = {NavigationMode(NAV_MODE::List)},
     .Type = &ItemSearchPage},
    {.Layout = ImageItem, .Look = Styles::Dimmer},
    {.Layout = ImageItem, .Box = {.Y = BandTop, .Height = BandHeight}, .Look = Styles::Band},
    {.Layout = ImageItem, .Box = {.Y = BandTop}, .Look = Styles::BandEdge},
    {.Layout = ImageItem, .Box = {0, BandTop + BandHeight - 1, Theme::DesignWidth}, .Look = Styles::Rule},
    {.Id = InputArea, .Layout = PageContainer, .Box = {0, BandTop, Theme::DesignWidth, InputHeight},
     .Style = {NavigationMode(NAV_MODE::WrapPassVertical)}},
    {.Parent = InputArea, .Layout = ImageItem, .Box = {Left, 28, 20, 20}, .Style = {Image(Img::ToolSearch)}},
    {.Parent = InputArea, .Layout = Label, .Box = {Left + 32, 16, 360}, .Look = Styles::DialogTitle,
     .Text = Str::SearchTitle},
    {.Id = Field, .Parent = InputArea, .Layout = EditBox, .Box = {Left, 64, 320}, .Look = Styles::EditField,
     .Style = {InsetX(Theme::FieldTextInset)}, .Type = &ItemEditField, .Tag = MaxSearchLength,
     .Handler = OnFieldEntered},
    {.Parent = InputArea, .Layout = Button, .Box = {Left + 336, 62}, .Look = Styles::Button, .Text = Str::SearchOk,
     .Handler = SearchOkButton},
    {.Parent = InputArea, .Layout = Button, .Box = {Left + 480, 62}, .Look = Styles::Button, .Text = Str::ExitButton,
     .Handler = SearchExitButton},
    {.Parent = InputArea, .Layout = Label, .Box = {Left + 640, 16, 192}, .Look = Styles::Note, .Text = Str::SearchNote},
    {.Parent = InputArea, .Layout = Separator, .Box = {Left, 120, Theme::PageAreaWidth}, .Look = Styles::DialogSeparator},
    {.Id = Results, .Layout = VerticalList,
     .Box = {Left, ResultsTop, Theme::PageAreaWidth, BandTop + BandHeight - ResultsTop - 16}},
};
// clang-format on

}  // namespace

std::vector<QUESTION_REF> CollectSearchHits(std::u16string_view Term) {
  // An empty term would be found in each prompt; RunSearch turns it away before it gets here, and
  // another caller has to do the same. Longer terms are cut to 31 characters.
  const std::u16string Wanted = UpperCase(std::u16string(Term.substr(0, MaxSearchLength)));
  std::vector<QUESTION_REF> Hits;
  for (const PAGE_RECORD& Page : gPageTable) {
    if (!IsSearchedPage(Page)) continue;
    for (const CONTROL_RECORD& Control : Page.Controls) {
      if (!IsSearchedControl(Control)) continue;
      const std::u16string Prompt = UpperCase(GetHiiString(Page.HiiHandle, Control.Prompt, SearchLanguage));
      if (Prompt.find(Wanted) == std::u16string::npos) continue;
      Hits.push_back({.ControlIndex = Control.OpcodeOrdinal, .ControlKey = Control.QuestionId, .FormId = Page.FormId});
      // Tested right after a hit is added, so the list stops at exactly 512 and the remaining
      // pages are not read.
      if (Hits.size() == MaxSearchHits) return Hits;
    }
  }
  return Hits;
}

void HotKeyF9() {
  if (!IsMainFrameShown() && !IsEasyPageShown()) return;
  // Must come before SwitchToPage, which makes the search itself the current page.
  gSearchReturnTree = gCurrentPageTree;
  gSearchReturnFocus = gCurrentFocusItem;
  gSearchHits.clear();
  PAGE_NODE& Page = BuildPageTree(gSearchPageTree, SearchRows);
  FindNodeById(&Page, Field)->Item.Text = u"";
  SwitchToPage(&Page, FindNodeById(&Page, Field));
}

void RebuildSearchResults() {
  // Does nothing unless a search page exists. The term is not searched again: the old hits are
  // looked up in the new tables.
  if (gSearchPageTree) ShowSearchResults();
}
