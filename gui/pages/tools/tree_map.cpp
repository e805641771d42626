/*
 * Runs the overlay with the page tabs, a tree of questions for the chosen tab and the Pinboard
 * beside it. BuildTreeMap lays out the fixed parts and the main page's tree; ShowTreePage adds
 * another page's tree when its tab is first chosen, and leaves one tree awake and the others
 * dormant. Choosing a question in a tree adds it to the Pinboard, whose rows lead to the question
 * or are removed. The overlay is kept between openings, so RebuildTreeMap must make it anew when
 * the forms change.
 */
#include "gui/pages/tools/tree_map.h"

#include <algorithm>

#include "engine/forms/opcodes.h"
#include "engine/questions/conditions.h"
#include "engine/services/special_questions.h"
#include "engine/state.h"
#include "engine/strings/strings.h"
#include "gui/pages/model/layout.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/screens/main_frame.h"
#include "gui/pages/screens/page_bodies.h"
#include "gui/pages/screens/page_tabs.h"
#include "gui/pages/styles.h"
#include "gui/pages/tools/favourites.h"
#include "gui/toolkit/containers/tree_node_container.h"
#include "gui/toolkit/containers/vertical_list_container.h"
#include "gui/toolkit/controls/removable_item.h"
#include "gui/toolkit/loop/application.h"
#include "platform/protocols/setup_forms.h"
#include "resources/image_ids.h"
#include "resources/string_ids.h"

// Null until the overlay is first opened. Closing it only shows another page, so the trees already
// built are there the next time.
NodeRef gTreeMapTree;

namespace {

using enum LAYOUT_TYPE;
using namespace Prop;

enum : NodeId { Tabs = 1, TreeArea, ToolBar, ExpandButton, ExpandLabel, Favourites, HelpText };

// Pages whose submenus show as leaves: lists that the tree would only repeat.
constexpr uint16_t TREE_MAP_EXCLUDED_FORMS[] = {10025, 10022, 10023, 10024, 10039, 10074, 10252, SetupForm::UsbPorts,
                                                10028};

// The panel lies over the dimmed frame; the tabs, the tree and the Pinboard side by side on it.
constexpr int32_t PanelTop = 54;
// The panel reaches down to 54 + 649 = 703.
constexpr int32_t PanelHeight = 649;
constexpr int32_t HeadingTop = 82;
constexpr int32_t BodyTop = 108;
constexpr int32_t TabsLeft = 15;
constexpr int32_t TabsWidth = 127;
constexpr int32_t TabsHeight = 550;
// The tabs end at 15 + 127 = 142, and the tree starts one further on. It ends at 612, which leaves
// a gap of 12 before the Pinboard. Change these widths together.
constexpr int32_t TreeLeft = 143;
constexpr int32_t TreeWidth = 469;
constexpr int32_t TreeHeight = 516;
// The tree ends at 108 + 516 = 624 and the tool bar lies just below it.
constexpr int32_t ToolBarTop = 626;
constexpr int32_t ToolBarHeight = 31;
constexpr int32_t ToolSize = 24;
constexpr int32_t PinboardLeft = 624;
constexpr int32_t PinboardWidth = 382;
constexpr int32_t PinboardHeight = 357;
constexpr int32_t RuleTop = 466;
constexpr int32_t HelpTop = 515;
constexpr int32_t ButtonsTop = 624;
// Three buttons with gaps of 2 fill the Pinboard's width: 3 * 126 + 2 * 2 = 382.
constexpr int32_t PinboardButtonWidth = 126;
constexpr int32_t FavouriteRowHeight = 32;

// One flag for all trees, not one for each: a tree that is shown while it is set is expanded as
// well. It has to agree with the text and icon of the expand button.
bool gTreeExpanded = false;

constexpr NODE_PROPERTY TabLook[] = {Width(TabsWidth - 4),
                                     Height(40),
                                     FontSize(Theme::PromptFontSize),
                                     AlignY(Alignment::Centre),
                                     InsetX(Theme::Grid),
                                     TextColour(Theme::SecondaryText),
                                     HoverTextColour(Theme::Text),
                                     FocusTextColour(Theme::Accent),
                                     HoverFocusTextColour(Theme::Accent),

                                     FocusBackground(Theme::FocusFill),
                                     HoverFocusBackground(Theme::FocusFill),
                                     HoverBackground(Theme::HoverFill)};

constexpr NODE_PROPERTY QuestionLook[] = {Width(TreeWidth - 16),
                                          FitHeight(),
                                          FontSize(Theme::BodyFontSize),
                                          AlignY(Alignment::Centre),
                                          TextX(Theme::TreeIndent + 4),
                                          CollapsedImage(Img::TreeCollapsed),
                                          ExpandedImage(Img::TreeExpanded),
                                          ActionImage(Img::TreeAdd),
                                          HoverActionImage(Img::TreeAddHover)};

constexpr NODE_PROPERTY ToolLook[] = {Width(ToolSize),
                                      Height(ToolSize),
                                      IconPlace(IconPlacement::BeforeText),
                                      IconSize(Theme::ToolIconSize),
                                      PaintFill(),
                                      Fill(Theme::Transparent),
                                      HoverFill(Theme::HoverFill),
                                      FocusFill(Theme::FocusFill),
                                      HoverFocusFill(Theme::FocusFill)};

constexpr NODE_PROPERTY FavouriteLook[] = {Width(PinboardWidth - 32),
                                           Height(FavouriteRowHeight),
                                           FontSize(Theme::BodyFontSize),
                                           TextX(Theme::RowTextInset),
                                           AlignY(Alignment::Centre),
                                           TextColour(Theme::Text),
                                           FocusTextColour(Theme::Accent),
                                           HoverFocusTextColour(Theme::Accent),
                                           FocusBackground(Theme::FocusFill),
                                           HoverFocusBackground(Theme::FocusFill),
                                           HoverBackground(Theme::HoverFill),
                                           DeleteImage(Img::ItemDelete),
                                           HoverDeleteImage(Img::ItemDeleteHover)};

// Looks in the overlay as it is now. Callers that may run without it, or without the node, test
// for null; the others rely on TreeMapRows, which holds each of the ids.
PAGE_NODE* Find(NodeId Id) { return FindNodeById(gTreeMapTree, Id); }

bool IsExcluded(uint16_t FormId) {
  // Applied to the target of a submenu, not to the submenu itself: its row stays in the tree,
  // without anything below it.
  return FormId == 0 || FormId == SetupForm::Hidden || std::ranges::count(TREE_MAP_EXCLUDED_FORMS, FormId);
}

// The pages of the main form set that get a tab, as the main frame gives them tabs.
bool GetsTab(const PAGE_RECORD& Page) {
  if (!Page.HiiHandle || GetPageFormSetGuid(Page) != MainFormSetGuid || (Page.Flags & PAGE_FLAG_HIDDEN)) return false;
  if (Page.FormId == SetupForm::TabGroup || Page.FormId == SetupForm::Hidden) return false;
  return Page.FormId != SetupForm::Favourites && IsTopLevelPage(Page);
}

// The node must carry a question. The rows of the trees and of the Pinboard do; tabs and
// containers carry a page index or nothing.
const SHOWN_CONTROL& QuestionOf(const PAGE_NODE& Node) { return *Node.Item.Question; }

void ShowHelp(std::u16string Text) {
  PAGE_NODE* Help = Find(HelpText);
  if (!Help) return;
  // A question without a help text brings back the general hint, so the label is not left with the
  // text of the question before.
  if (Text.empty())
    Help->SetText(Str::TreeMapHelp);
  else
    Help->SetText(std::move(Text));
  UpdateNodeWidgets(Help);
}

void OnQuestionFocus(PAGE_NODE& Node, bool Gained) { ShowHelp(Gained ? QuestionOf(Node).GetHelp() : u""); }

void AddFavouriteRow(PAGE_NODE& List, SHOWN_CONTROL Control);

void TreeQuestionHandler(PAGE_NODE& Node, const ControlValue&) {
  // When the store did not take the question, no row is added either, so list and store stay the
  // same.
  if (!AddFavourite(QuestionOf(Node))) return;
  PAGE_NODE* List = Find(Favourites);
  // The row gets the control as the lookup returns it, with the limits of its path applied:
  // read-only behind a grayed submenu, and no row when the lookup gives nothing.
  if (auto Control = FindReferencedControl(MakeQuestionRef(QuestionOf(Node))); List && Control) {
    AddFavouriteRow(*List, std::move(*Control));
    UpdateNodeWidgets(List);
    // The new row comes last; the list shows it, while the focus stays in the tree.
    if (auto* Rows = List->As<CVerticalListContainer>()) Rows->ShowLastItem();
  }
}

constexpr ITEM_TYPE ItemTreeQuestion{
    .GetValue = [](PAGE_NODE& Node) -> ControlValue { return QuestionOf(Node).GetPrompt(); },
    .OnActivate = TreeQuestionHandler,
    .OnFocus = OnQuestionFocus,
};

// The row that the focus goes to when this one goes: the one before, else the one after.
PAGE_NODE* FindNeighbourRow(PAGE_NODE& Row) {
  std::vector<Ref<PAGE_NODE>>& Rows = Row.Parent->Children;
  const auto At = std::ranges::find_if(Rows, [&](const PAGE_NODE* Each) { return Each == &Row; });
  // Of the rows A, B and C, removing B gives A, removing A gives B, and a row that is alone gives
  // null. The row must still be among its parent's children.
  if (At != Rows.begin()) return *std::prev(At);
  return std::next(At) != Rows.end() ? std::next(At)->Get() : nullptr;
}

void RemoveFocusedFavourite(PAGE_NODE& Row) {
  // The row's own handler is running while the row is freed, so a reference is held until the end
  // of this function.
  const Ref<PAGE_NODE> Held = &Row;
  // Needs the row's question, so it comes before the row is freed.
  RemoveFavourite(MakeQuestionRef(QuestionOf(Row)));
  // Also found before the row is freed, as the search goes through its parent's children.
  PAGE_NODE* Next = FindNeighbourRow(Row);
  FreeNodeTree(&Row);
  // When no neighbour can take the focus, as after the last row went, it goes into the tree so
  // that the keys still have a target.
  if (!FocusNode(Next)) FocusFirstInside(Find(TreeArea));
}

void FavouriteRowHandler(PAGE_NODE& Row, const ControlValue& Action) {
  if (Action.Number() != REMOVABLE_SECONDARY) return RemoveFocusedFavourite(Row);
  GoToQuestion(QuestionOf(Row));
}

constexpr ITEM_TYPE ItemFavouriteRow{
    .GetValue = [](PAGE_NODE& Node) -> ControlValue { return QuestionOf(Node).GetPrompt(); },
    .GetState =
        [](PAGE_NODE& Node) {
          const PAGE_RECORD* Page = GetPageInfo(QuestionOf(Node).PageIndex);
          // Grayed in the same case in which GoToQuestion would refuse to open the page.
          return Page && GetPathRestriction(*Page) == ITEM_STATE_NORMAL ? ITEM_STATE_NORMAL : ITEM_STATE_GRAYED;
        },
    .OnActivate = FavouriteRowHandler,
};

void AddFavouriteRow(PAGE_NODE& List, SHOWN_CONTROL Control) {
  PAGE_NODE& Row = AppendLayoutRow(List, {.Layout = RemovableItem, .Look = FavouriteLook, .Type = &ItemFavouriteRow});
  // Set after the row is appended and before the caller updates the widgets, because the row's
  // text and state are read through this question.
  Row.Item.Question = std::make_shared<SHOWN_CONTROL>(std::move(Control));
}

void RebuildFavouriteRows() {
  PAGE_NODE* List = Find(Favourites);
  if (!List) return;
  // Detached first, so that no widget is left without the node it belongs to.
  DetachNodeWidgets(List);
  FreeChildNodes(*List);
  for (SHOWN_CONTROL& Control : ListFavouriteControls()) AddFavouriteRow(*List, std::move(Control));
  UpdateNodeWidgets(List);
}

bool IsTreeQuestion(const CONTROL_RECORD& Control) {
  constexpr CONTROL_TYPE Statements[] = {CONTROL_TYPE_LABEL, CONTROL_TYPE_TEXT, CONTROL_TYPE_SUBTITLE};
  // Needs a question and leaves out checks and mere text. Submenus pass, since they form the
  // branches of the tree.
  if (!Control.Question || Control.IsCheck() || std::ranges::count(Statements, Control.Type)) return false;
  // A control without a prompt would give an empty row, and a list template stands for entries
  // that exist only at run time.
  if (GetSpecialQuestionKey(Control) == ListTemplateKey || GetPromptToken(Control.Question) == 0) return false;
  // A user does not learn here of what is hidden from users.
  return gSystemAccessLevel != AccessLevel::User || GetControlStatus(Control) != CONTROL_STATUS_SUPPRESSED;
}

// Path holds the pages from the tree's page down to this one: forms that link in a circle end where they close it.
void AddTreeQuestions(PAGE_NODE& Parent, const PAGE_RECORD& Page, std::vector<const PAGE_RECORD*>& Path) {
  // Path holds only the pages above the present one. If A leads to B and B back to A, the row for
  // A under B has nothing below it.
  Path.push_back(&Page);
  for (const CONTROL_RECORD& Control : Page.Controls) {
    if (!IsTreeQuestion(Control)) continue;
    PAGE_NODE& Node = AppendLayoutRow(Parent, {.Layout = TreeNode, .Look = QuestionLook, .Type = &ItemTreeQuestion});
    Node.Item.Question = std::make_shared<SHOWN_CONTROL>(Control);
    if (Control.Type != CONTROL_TYPE_SUBMENU) continue;
    const PAGE_RECORD* Target = GetPageInfo(Control.DestinationPage);
    // The submenu's row is already in the tree at this point, so a target that is turned away
    // leaves a leaf and not a gap.
    if (!Target || !Target->HiiHandle || IsExcluded(Target->FormId) || std::ranges::count(Path, Target)) continue;
    // Only submenus that are followed get the expander, whether or not their page turns out to
    // hold questions.
    AppendNodeProperty(Node, {Expandable()});
    AddTreeQuestions(Node, *Target, Path);
  }
  // Taken off again, so that a page reached through two separate submenus appears in full under
  // both.
  Path.pop_back();
}

PAGE_NODE* FindTreePageNode(size_t PageIndex) {
  PAGE_NODE* Area = Find(TreeArea);
  if (!Area) return nullptr;
  // AddTreePages tags each tree with its page index, which is what makes this lookup work.
  const auto Found = std::ranges::find(Area->Children, PageIndex, [](const PAGE_NODE* Node) { return Node->Item.Tag; });
  return Found != Area->Children.end() ? Found->Get() : nullptr;
}

PAGE_NODE& AddTreePages(const PAGE_RECORD& Page) {
  PAGE_NODE& List = AppendLayoutRow(
      *Find(TreeArea), {.Layout = VerticalList, .Box = {0, 0, TreeWidth, TreeHeight}, .Tag = Page.PageIndex});
  std::vector<const PAGE_RECORD*> Path;
  // The path starts empty: the tree's own page is the first that goes on it.
  AddTreeQuestions(List, Page, Path);
  return List;
}

PAGE_NODE* FindVisibleTreePage() {
  PAGE_NODE* Area = Find(TreeArea);
  if (!Area) return nullptr;
  for (PAGE_NODE* Page : Area->Children) {
    // ShowTreePage wakes one tree and makes the others dormant, so the first one awake is the one
    // on show. Right after BuildTreeMap there is none.
    if (!Page->Dormant) return Page;
  }
  return nullptr;
}

// Like a tab of the frame, the tab becomes the remembered focus item.
void TreeMapTabHandler(PAGE_NODE& Tab, const ControlValue&) {
  ShowTreePage(gPageTable[Tab.Item.Tag].FormId);
  gMainFrameFocusItem = &Tab;
}

constexpr ITEM_TYPE ItemTreeTab{
    .GetValue = [](PAGE_NODE& Tab) -> ControlValue {
      // The tag is used directly as a position in the page table, so tabs hold good only for the
      // table they were built from; RebuildTreeMap makes new ones.
      const PAGE_RECORD& Page = gPageTable[Tab.Item.Tag];
      return GetHiiString(Page.HiiHandle, Page.Title);
    },
    .OnActivate = TreeMapTabHandler,
};

void ToggleExpandAll() {
  PAGE_NODE* Page = FindVisibleTreePage();
  // Leaves before the flag is turned over, so the button does not change its text when there was
  // no tree to expand or collapse.
  if (!Page || !Page->GetView()) return;
  gTreeExpanded = !gTreeExpanded;
  Page->GetView()->BroadcastEvent(gTreeExpanded ? EVENT_EXPAND : EVENT_COLLAPSE);
  // Expanding or collapsing changes the length of the list, so it starts again from the top.
  Page->As<CVerticalListContainer>()->ScrollTo(0);
  // The button and its label show what it will do next.
  PAGE_NODE* Label = Find(ExpandLabel);
  Label->SetText(gTreeExpanded ? Str::CollapseAll : Str::ExpandAll);
  PAGE_NODE* Button = Find(ExpandButton);
  const uint16_t Next = gTreeExpanded ? Img::TreeCollapsed : Img::TreeExpanded;
  // All four icons are set together, otherwise the button would go back to the old picture under
  // the pointer or with the focus.
  AppendNodeProperty(*Button, {Icon(Next), FocusIcon(Next), HoverIcon(Next), HoverFocusIcon(Next)});
  UpdateNodeWidgets(Find(ToolBar));
}

// The label beside the button does what the button does.
constexpr ITEM_TYPE ItemExpandLabel{.OnClick = ToggleExpandAll};

// The key goes to the focused question of the tree on show, or to its first one.
void SendToVisibleTree(InputAction Key) {
  PAGE_NODE* Page = FindVisibleTreePage();
  if (!Page || !Page->GetView()) return;
  CView* Focused = CFocusChain::GetInstance().GetFocusedView();
  // A tree question counts only when it lies in the tree on show. With the focus on a tab, a tool
  // or the Pinboard this is null.
  auto* Node = Focused && Focused->IsInside(Page->GetView()) ? ElementAs<CTreeNodeContainer>(Focused) : nullptr;
  if (!Node) {
    // Moves the focus into the tree and looks again. An empty tree gives no node, and the key is
    // then dropped.
    FocusFirstInside(Page);
    Focused = CFocusChain::GetInstance().GetFocusedView();
    Node = Focused ? ElementAs<CTreeNodeContainer>(Focused) : nullptr;
  }
  if (Node) Node->OnKey(Key);
}

void TreePageUp() { SendToVisibleTree(InputAction::PageUp); }
void TreePageDown() { SendToVisibleTree(InputAction::PageDown); }

void RecoverDefaults() {
  RecoverDefaultFavourites();
  RebuildFavouriteRows();
}

void DeleteAll() {
  DeleteAllFavourites();
  RebuildFavouriteRows();
  // The focus moves to the tree, as the Pinboard has just been emptied.
  FocusFirstInside(Find(TreeArea));
}

// Cancelling goes back to the current page, like the exit button, and leaves the overlay built.
constexpr ITEM_TYPE ItemTreeMap{.OnCancel = ShowCurrentPage};

// clang-format off
constexpr LAYOUT_ROW TreeMapRows[] = {
    {.Layout = PageContainer, .Look = Styles::Overlay, .Style = {NavigationMode(NAV_MODE::Row)}, .Type = &ItemTreeMap},
    {.Layout = ImageItem, .Look = Styles::Dimmer},
    {.Layout = ImageItem, .Box = {0, PanelTop, Theme::DesignWidth, PanelHeight}, .Look = Styles::Band},
    {.Layout = ImageItem, .Box = {0, PanelTop}, .Look = Styles::BandEdge},
    {.Layout = Label, .Box = {14, HeadingTop, 560}, .Look = Styles::Title, .Text = Str::TreeMapTitle},
    {.Layout = Label, .Box = {PinboardLeft, HeadingTop, PinboardWidth}, .Look = Styles::Heading,
     .Text = Str::PinboardTitle},

    {.Layout = PageContainer, .Box = {TabsLeft, BodyTop, TabsWidth, TabsHeight}, .Look = Styles::Panel},
    {.Id = Tabs, .Layout = VerticalList, .Box = {TabsLeft + 2, BodyTop + 2, TabsWidth - 4, TabsHeight - 4},
     .Style = {StartMargin(4)}},
    {.Id = TreeArea, .Layout = PageContainer, .Box = {TreeLeft, BodyTop, TreeWidth, TreeHeight},
     .Style = {ClipChildren()}},
    {.Id = ToolBar, .Layout = HorizontalList, .Box = {TreeLeft, ToolBarTop, TreeWidth, ToolBarHeight},
     .Style = {Spacing(Theme::Grid), StartMargin(Theme::Grid), NoWrap()}},
    {.Parent = ToolBar, .Layout = Button, .Look = ToolLook, .Style = {Icon(Img::PickerUp), HoverIcon(Img::PickerUpActive),
     FocusIcon(Img::PickerUpActive), HoverFocusIcon(Img::PickerUpActive)}, .Handler = TreePageUp},
    {.Parent = ToolBar, .Layout = Button, .Look = ToolLook, .Style = {Icon(Img::PickerDown),
     HoverIcon(Img::PickerDownActive), FocusIcon(Img::PickerDownActive), HoverFocusIcon(Img::PickerDownActive)},
     .Handler = TreePageDown},
    {.Id = ExpandButton, .Parent = ToolBar, .Layout = Button, .Look = ToolLook, .Style = {Icon(Img::TreeExpanded)},
     .Handler = ToggleExpandAll},
    {.Id = ExpandLabel, .Parent = ToolBar, .Layout = Label, .Box = {.Width = 200, .Height = ToolSize},
     .Look = Styles::Note, .Style = {AlignY(Alignment::Centre), FontSize(12)}, .Text = Str::ExpandAll,
     .Type = &ItemExpandLabel},

    {.Layout = PageContainer, .Box = {PinboardLeft, BodyTop, PinboardWidth, PinboardHeight}, .Look = Styles::Panel},
    {.Id = Favourites, .Layout = VerticalList, .Box = {PinboardLeft + 16, BodyTop + 8, PinboardWidth - 32,
     PinboardHeight - 16}, .Style = {StartMargin(4), Spacing(4)}},
    {.Layout = ImageItem, .Box = {PinboardLeft, RuleTop + 16, PinboardWidth}, .Look = Styles::Hairline},
    {.Layout = ImageItem, .Box = {623, HelpTop, 20, 20}, .Style = {Image(Img::Info)}},
    {.Id = HelpText, .Layout = Label, .Box = {657, HelpTop + 1, 349}, .Look = Styles::Body,
     .Style = {TextColour(Theme::SoftText)}, .Text = Str::TreeMapHelp},
    {.Layout = Button, .Box = {623, ButtonsTop, PinboardButtonWidth}, .Look = Styles::Button,
     .Text = Str::RecoverDefault, .Handler = RecoverDefaults},
    {.Layout = Button, .Box = {623 + PinboardButtonWidth + 2, ButtonsTop, PinboardButtonWidth}, .Look = Styles::Button,
     .Text = Str::DeleteAll, .Handler = DeleteAll},
    {.Layout = Button, .Box = {623 + 2 * (PinboardButtonWidth + 2), ButtonsTop, PinboardButtonWidth},
     .Look = Styles::Button, .Text = Str::ExitWithEscape, .Handler = ShowCurrentPage},
};
// clang-format on

void AddTabs() {
  PAGE_NODE& Column = *Find(Tabs);
  for (const PAGE_RECORD& Page : gPageTable) {
    if (GetsTab(Page)) {
      // The tag is the page index, from which the tab gets its title and its handler gets the form
      // to show.
      AppendLayoutRow(Column, {.Layout = Button, .Look = TabLook, .Type = &ItemTreeTab, .Tag = Page.PageIndex});
    }
  }
}

// The tab of the tree on show keeps the accent.
void MarkTab(size_t PageIndex) {
  for (PAGE_NODE* Tab : Find(Tabs)->Children) {
    // Properties are cleared first, as the accent of the tab chosen before would otherwise stay.
    // The accent is added after the common look because it has to override the colour given there.
    Tab->Properties = {};
    AppendNodeProperty(*Tab, TabLook);
    if (Tab->Item.Tag == PageIndex) AppendNodeProperty(*Tab, {TextColour(Theme::Accent)});
  }
  UpdateNodeWidgets(Find(Tabs));
}

void OpenTreeMap() {
  if (!gTreeMapTree) BuildTreeMap();
  RefreshPageNodes(gTreeMapTree);
  ShowPage(gTreeMapTree);
  // Each opening starts on the main page's tree, whichever tab was chosen last.
  ShowTreePage(SetupForm::Main);
}

}  // namespace

void BuildTreeMap() {
  BuildPageTree(gTreeMapTree, TreeMapRows);
  // A new overlay has collapsed trees and the "expand all" label, so the flag has to start from
  // the same state.
  gTreeExpanded = false;
  AddTabs();
  for (const uint16_t FormId : {SetupForm::Main}) {
    // Added dormant, since none is on show yet; ShowTreePage wakes it. Trees of other pages are
    // built when their tab is chosen.
    if (const PAGE_RECORD* Page = FindPageRecordByFormId(FormId)) AddTreePages(*Page).Dormant = true;
  }
  RebuildFavouriteRows();
}

void RebuildTreeMap() {
  if (!gTreeMapTree) return;
  // Noted before the rebuild, which puts a new tree in place of the one on the screen.
  const bool Shown = gShownPageTree == gTreeMapTree.Get();
  BuildTreeMap();
  // Only an overlay that was on show is opened again; a rebuild in the background does not change
  // the screen.
  if (Shown) OpenTreeMap();
}

void HotKeyF3() {
  // Ignored over other pages and over the overlay itself, unlike the Pinboard button, which has no
  // such test.
  if (IsMainFrameShown()) OpenTreeMap();
}

void PinboardButton() { OpenTreeMap(); }

void ShowTreePage(uint16_t FormId) {
  const PAGE_RECORD* Page = FindPageRecordByFormId(FormId);
  // An unknown form leaves the tree on show as it is, because nothing has been put to sleep yet.
  if (!gTreeMapTree || !Page) return;
  for (PAGE_NODE* Each : Find(TreeArea)->Children) {
    // Each tree is put to sleep, the wanted one too; it alone is woken below. Trees that never had
    // a view are only marked.
    Each->Dormant = true;
    if (Each->GetView()) Each->GetView()->SetVisible(false);
  }
  PAGE_NODE* Tree = FindTreePageNode(Page->PageIndex);
  if (!Tree) Tree = &AddTreePages(*Page);
  Tree->Dormant = false;
  // Must run after the tree is woken and before its view is used: a tree that was just added gets
  // its view here.
  UpdateNodeWidgets(gTreeMapTree);
  MarkTab(Page->PageIndex);
  Tree->GetView()->SetVisible(true);
  Tree->GetView()->BringToFront();
  // Sent on each showing, because a tree built after "expand all" was pressed has not had the
  // event.
  if (gTreeExpanded) Tree->GetView()->BroadcastEvent(EVENT_EXPAND);
  FocusFirstInside(Tree);
}
