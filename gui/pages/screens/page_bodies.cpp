#include "gui/pages/screens/page_bodies.h"

#include "boot/front_end.h"
#include "boot/post/boot_flow.h"
#include "boot/setup/control_lists.h"
#include "engine/services/special_questions.h"
#include "engine/state.h"
#include "engine/strings/strings.h"
#include "gui/pages/actions/setup_actions.h"
#include "gui/pages/model/cached_store.h"
#include "gui/pages/model/items.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/questions/question_rows.h"
#include "gui/pages/questions/row_styles.h"
#include "gui/pages/screens/main_frame.h"
#include "gui/pages/screens/page_tabs.h"
#include "gui/pages/tools/favourites.h"
#include "gui/pages/tools/search.h"
#include "gui/pages/tools/tree_map.h"
#include "gui/toolkit/containers/page_container.h"
#include "gui/toolkit/loop/deferred_task.h"
#include "gui/toolkit/render/render_manager.h"
#include "platform/protocols/setup_forms.h"

NodeRef gCurrentPageBody;
bool gRefocusRememberedRow = false;
bool gDeleteOptionPage = false;
bool gInFavouritesTab = false;
size_t gFavouritesDepth = 0;

namespace {

using enum LAYOUT_TYPE;

// This form is only shown to a boot flow that asks for a start page.
constexpr EFI_GUID RequestOnlyFormSet = "80E1202E-2697-4264-9CC9-80762C3E5863"_guid;
constexpr uint16_t RequestOnlyForm = 1;

NodeRef gPreviousPageBody;
// While a page slides in, the help line keeps what it shows; it takes the help of the new page when that has arrived.
bool gHelpHeld = false;
std::u16string gHelpText;

void ShowHelpPane() {
  if (gHelpHeld || !gMainFrameTree) return;
  PAGE_NODE* Pane = FindFrameNode(FrameId::HelpPane);
  Pane->SetText(gHelpText);
  UpdateNodeWidgets(Pane);
}

void ReleaseHelpPane() {
  gHelpHeld = false;
  ShowHelpPane();
}

const PAGE_RECORD& GetBodyPage(const PAGE_NODE& Body) { return gPageTable[Body.Item.Tag]; }
// A body's first child.
PAGE_NODE& FindControlListNode(const PAGE_NODE& Body) { return *Body.Children.front(); }

constexpr ITEM_TYPE ItemPagePath{
    .GetValue = [](PAGE_NODE& Node) -> ControlValue { return PagePathText(gPageTable[Node.Item.Tag]); }};

void AddPagePathRow(PAGE_NODE& List, const PAGE_RECORD& Page) {
  PAGE_NODE& Path = AppendLayoutRow(List, {.Id = RowStyle::PathRow, .Layout = Row});
  constexpr NodeHandler GoUp = [] { OpenParentPage(); };
  AppendLayoutRow(Path, {.Id = RowStyle::PathArrow, .Layout = Button, .Type = &ItemPointerButton, .Handler = GoUp});
  AppendLayoutRow(
      Path,
      {.Id = RowStyle::PathButton, .Layout = Button, .Type = &ItemPagePath, .Tag = Page.PageIndex, .Handler = GoUp});
  ApplyStyleTable(Path, GetRowStyles());
}

// The favourites page shows the Pinboard's questions, wherever they are. True when the rows were built anew.
bool BuildFavouritesPageRows(PAGE_NODE& List) { return SetQuestionRows(List, ListFavouriteControls()); }

// Brings the rows into line with the page's controls and lists as they are now. True when they were built anew, which
// also has the page focus the row that had the focus before.
bool ReExpandDynamicControls(PAGE_NODE& Body) {
  const PAGE_RECORD& Page = GetBodyPage(Body);
  gDeleteOptionPage = !Page.Controls.empty() && SHOWN_CONTROL(Page.Controls.back()).DeletesOption();
  PAGE_NODE& List = FindControlListNode(Body);
  const bool HasPath = FindNodeById(&List, RowStyle::PathRow);
  if (HasPath == IsTopLevelPage(Page)) {
    DetachNodeWidgets(&List);
    FreeChildNodes(List);
    if (!HasPath) AddPagePathRow(List, Page);
  }
  const bool Rebuilt = IsMainForm(Page, SetupForm::Favourites) ? BuildFavouritesPageRows(List)
                                                               : SetQuestionRows(List, ListPageControls(Page));
  gRefocusRememberedRow |= Rebuilt;
  return Rebuilt;
}

PAGE_NODE* FindPageNodeByIndex(size_t PageIndex) {
  for (PAGE_NODE* Body : FindFrameNode(FrameId::PageArea)->Children) {
    if (Body->Item.Tag == PageIndex) return Body;
  }
  return nullptr;
}

// Without rows. Null for a page that is not to be shown.
PAGE_NODE* FindOrAddPageBody(size_t PageIndex) {
  const PAGE_RECORD* Page = GetPageInfo(PageIndex);
  if (!gMainFrameTree || !Page || !CanShowPage(*Page)) return nullptr;
  if (PAGE_NODE* Body = FindPageNodeByIndex(PageIndex)) return Body;

  constexpr LAYOUT_BOX Area{.Width = Theme::PageAreaWidth, .Height = Theme::PageHeight};
  PAGE_NODE& Body =
      AppendLayoutRow(*FindFrameNode(FrameId::PageArea), {.Layout = PageContainer, .Box = Area, .Tag = PageIndex});
  Body.Dormant = true;
  AppendLayoutRow(Body, {.Layout = VerticalList, .Box = Area});
  return &Body;
}

// A body's Item.Question is the one whose row had the focus last.
PAGE_NODE* FindRememberedRow(PAGE_NODE& Body) {
  const SHOWN_CONTROL* Wanted = Body.Item.Question.get();
  return FindNode(&Body, [&](PAGE_NODE& Node) {
    if (!Wanted || !Node.Is(ItemQuestionRow)) return false;
    const SHOWN_CONTROL& Shown = *Node.Item.Question;
    return Shown.QuestionId == Wanted->QuestionId && Shown.PageIndex == Wanted->PageIndex &&
           Shown.Type == Wanted->Type && GetSpecialQuestionKey(Shown) == GetSpecialQuestionKey(*Wanted);
  });
}

CPageContainer* GetContainer(const PAGE_NODE* Body) { return Body ? Body->As<CPageContainer>() : nullptr; }

// A body out of sight is passed by when nodes are refreshed.
void HideAllPageBodies() {
  for (PAGE_NODE* Body : FindFrameNode(FrameId::PageArea)->Children) {
    Body->Dormant = true;
    CPageContainer* Container = GetContainer(Body);
    if (!Container) continue;
    Container->StopTransition();
    Container->GetView()->SetVisible(false);
  }
}

bool IsPageAnimationEnabled() {
  const SetupStore* Setup = FindCachedStore<SetupStore>();
  return Setup && !Setup->PageAnimationOff;
}

void AnimatePageSwitch() {
  if (CPageContainer* Previous = GetContainer(gPreviousPageBody)) Previous->StartTransition(PageTransition::FadeOut);
  GetContainer(gCurrentPageBody)->StartTransition(PageTransition::SlideIn, ReleaseHelpPane);
}

void OpenPage(const PAGE_RECORD& Page) {
  SetTabCurrentPage(Page);
  ShowPageBody(Page.PageIndex, false);
}

// Rows hold copies of their controls, so all of this can wait until the engine has finished with its tables.
void FollowFormSets() {
  if (!gMainFrameTree) return;
  RebuildTreeMap();
  RebuildSearchResults();
  for (PAGE_NODE* Body : std::vector(FindFrameNode(FrameId::PageArea)->Children)) {
    if (!GetBodyPage(*Body).HiiHandle) FreeNodeTree(Body);
  }
  BuildPageTabs();
  UpdateNodeWidgets(FindFrameNode(FrameId::TabBar));
  if (gCurrentPageBody) return RefreshAfterChange();

  for (const PAGE_RECORD* Page : ListPageAncestry(gPageTable[gCurrentPageIndex])) {
    if (CanShowPage(*Page)) return OpenPage(*Page);
  }
  SelectTab(SetupForm::Main);
}

}  // namespace

PAGE_RECORD* FindPageRecordByFormId(uint16_t FormId) { return FindPageByGuidAndForm(MainFormSetGuid, FormId); }

bool IsMainForm(const PAGE_RECORD& Page, uint16_t FormId) {
  return Page.FormId == FormId && GetPageFormSetGuid(Page) == MainFormSetGuid;
}

bool CanShowPage(const PAGE_RECORD& Page) {
  if (!Page.HiiHandle || IsMainForm(Page, SetupForm::TabGroup) || IsMainForm(Page, SetupForm::Hidden)) return false;
  return gRequestedStartPage || Page.FormId != RequestOnlyForm || GetPageFormSetGuid(Page) != RequestOnlyFormSet;
}

void BuildPageBodies(size_t FirstPageIndex, size_t EndPageIndex) {
  for (size_t Index = FirstPageIndex; Index < EndPageIndex; ++Index) {
    PAGE_NODE* Body = FindOrAddPageBody(Index);
    if (Body && Body->Dormant) ReExpandDynamicControls(*Body);
  }
}

void BuildFirstPageBodies() {
  gHelpHeld = false;
  gInFavouritesTab = false;
  gFavouritesDepth = 0;
  // The pages that the tabs open first are ready before setup is shown; building the page that lists other drivers'
  // forms also makes it their parent. Every other page is built when it is first opened, and so is the Boot page: it
  // has a row for each boot option, each with a list of them all, which with a thousand options takes minutes.
  constexpr std::array PrebuiltForms{SetupForm::TabGroup,   SetupForm::Main,    SetupForm::Tuning, SetupForm::Advanced,
                                     SetupForm::Favourites, SetupForm::Monitor, SetupForm::Tool,   SetupForm::Exit};
  for (const uint16_t FormId : PrebuiltForms) {
    if (const PAGE_RECORD* Page = FindPageRecordByFormId(FormId)) BuildPageBodies(Page->PageIndex, Page->PageIndex + 1);
  }
}

void RebindPageNodes() {
  if (gMainFrameTree) RunInMainLoop(FollowFormSets);
}

void DropPageBody(size_t) { RebindPageNodes(); }

void ShowPageBody(size_t PageIndex, bool Animate) {
  const Ref<PAGE_NODE> Body = FindOrAddPageBody(PageIndex);
  if (!Body) return FocusCurrentPage();
  // Most of the screen changes: a page of a thousand rows would otherwise measure its list for every row.
  const CRenderManager::WholeScreenChange OnePaint;
  const bool Changed = Body.Get() != gCurrentPageBody;
  // A field that is being edited commits to the page that it is on.
  if (IsMainFrameShown()) CFocusChain::GetInstance().DropFocus(CFocusChain::GetInstance().GetFocusedView());

  HideAllPageBodies();
  const bool Slides = Animate && Changed && IsPageAnimationEnabled();
  gHelpHeld = Slides;
  if (Changed) gPreviousPageBody = gCurrentPageBody;
  gCurrentPageBody = Body.Get();
  gCurrentPageIndex = static_cast<uint16_t>(PageIndex);

  Body->Dormant = false;
  {
    const CDeferredTaskList::Batch OneLayout;
    ReExpandDynamicControls(*Body);
    RefreshPageNodes(Body);
    UpdateNodeWidgets(gMainFrameTree);
  }
  Body->GetView()->SetVisible(true);
  Body->GetView()->BringToFront();
  if (gCurrentPageTree == gMainFrameTree.Get()) gCurrentFocusItem = nullptr;
  FocusCurrentPage();
  if (Slides) AnimatePageSwitch();
}

void OpenPageByIndex(size_t PageIndex) {
  if (!FindOrAddPageBody(PageIndex)) return;
  if (gInFavouritesTab && PageIndex != gCurrentPageIndex) ++gFavouritesDepth;
  OpenPage(gPageTable[PageIndex]);
}

bool OpenParentPage() {
  if (!gCurrentPageBody) return false;
  const PAGE_RECORD& Page = GetBodyPage(*gCurrentPageBody);
  const bool FromFavourites = gInFavouritesTab && gFavouritesDepth > 0;
  const PAGE_RECORD* Parent = IsTopLevelPage(Page) ? nullptr : GetPageInfo(Page.ParentPage);
  if (FromFavourites && (--gFavouritesDepth == 0 || !Parent)) {
    gFavouritesDepth = 0;
    Parent = FindPageRecordByFormId(SetupForm::Favourites);
  }
  if (!Parent || !CanShowPage(*Parent)) return false;
  OpenPage(*Parent);
  return true;
}

// A driver's "submit and exit" or "discard and exit" of its form: back to the parent page, or out of the main frame.
void LeaveCurrentPage() {
  if (!OpenParentPage()) ConfirmLeaveMainFrame();
}

void FocusCurrentPage() {
  PAGE_NODE* Body = gCurrentPageBody;
  const bool Remembered = std::exchange(gRefocusRememberedRow, false);
  if (Body && ((Remembered && FocusFirstInside(FindRememberedRow(*Body))) || FocusFirstInside(Body))) {
    return ScrollToFocus();
  }
  FocusNode(gMainFrameFocusItem);
}

std::u16string PagePathText(const PAGE_RECORD& Page) {
  std::vector<const PAGE_RECORD*> Line = ListPageAncestry(Page);
  if (const PAGE_RECORD* Favourites = FindPageRecordByFormId(SetupForm::Favourites); Favourites && gInFavouritesTab) {
    Line.resize(std::min(Line.size(), gFavouritesDepth));
    Line.push_back(Favourites);
  }
  std::u16string Path;
  for (auto Step = Line.rbegin(); Step != Line.rend(); ++Step) {
    if (Step != Line.rbegin()) Path += u'\\';
    Path += GetHiiString((*Step)->HiiHandle, (*Step)->Title);
  }
  return Path;
}

void RefreshPageRows(PAGE_NODE* Node) {
  VisitNodes(Node, [](PAGE_NODE& Each) {
    if (Each.Is(ItemQuestionRow)) RefreshQuestionRow(Each);
  });
}

void RefreshAfterChange() {
  if (gCurrentPageTree != gMainFrameTree.Get()) {
    RefreshPageRows(gCurrentPageTree);
    return UpdateNodeWidgets(gCurrentPageTree);
  }
  if (!gCurrentPageBody) return;
  // Rows that were built anew are read whole; the others show only what changed.
  if (!ReExpandDynamicControls(*gCurrentPageBody)) RefreshPageRows(gCurrentPageBody);
  UpdateNodeWidgets(gMainFrameTree);
  // The control that reported the edit outlives its row, if that was rebuilt, until its call returns. The focus that
  // went with it comes back to the same row.
  const CView* Focused = CFocusChain::GetInstance().GetFocusedView();
  if (IsMainFrameShown() && !(Focused && Focused->IsInside(gMainFrameTree->GetView()))) {
    gRefocusRememberedRow = true;
    FocusCurrentPage();
  }
}

void ShowQuestionHelp(PAGE_NODE& Row, bool Focused) {
  if (&GetRootNode(Row) != gMainFrameTree) return;
  if (Focused && gCurrentPageBody) gCurrentPageBody->Item.Question = Row.Item.Question;
  gHelpText = Focused ? Row.Item.Question->GetHelp() : std::u16string();
  // The focus leaves a row before the next one, or a page that slides in, takes it: a help line that empties waits
  // for the pass to end.
  if (Focused) return ShowHelpPane();
  RunInMainLoop(ShowHelpPane);
}
