#include "tests/support/setup.h"

#include "boot/options/boot_options.h"
#include "boot/setup/shown_control.h"
#include "engine/services/upper_layers.h"
#include "engine/startup/entry.h"
#include "engine/state.h"
#include "gui/pages/actions/setup_actions.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/questions/question_rows.h"
#include "gui/pages/screens/page_tabs.h"
#include "gui/toolkit/controls/text/text_control.h"
#include "gui/toolkit/loop/clock.h"
#include "gui/toolkit/views/root_element.h"
#include "platform/uefi/text/print.h"
#include "tests/support/board.h"

namespace Host {
namespace {

constexpr int MaxSteps = 80;

bool IsShownRow(const PAGE_NODE& Node) { return Node.Is(ItemQuestionRow) && Node.Item.State != ITEM_STATE_HIDDEN; }

std::string PromptOf(const PAGE_NODE& Row) { return ToUtf8(Row.Item.Question->GetPrompt()); }

PAGE_NODE* FindRow(const std::function<bool(PAGE_NODE&)>& Accepts) {
  PAGE_NODE* Found = nullptr;
  VisitNodes(gShownPageTree, [&](PAGE_NODE& Node) {
    if (!Found && IsShownRow(Node) && Accepts(Node)) Found = &Node;
  });
  return Found;
}

PAGE_NODE* FindRow(std::string_view Prompt) {
  PAGE_NODE* Row = FindRow([&](PAGE_NODE& Each) { return PromptOf(Each) == Prompt; });
  EXPECT_TRUE(Row) << "no row \"" << Prompt << "\" among " << testing::PrintToString(RowPrompts());
  return Row;
}

PAGE_NODE* FindValue(std::string_view Prompt) {
  return FindNode(FindRow(Prompt), [](PAGE_NODE& Part) { return Part.Is(ItemValue); });
}

}  // namespace

void StartSetupDriver() {
  Mouse();  // Before the board's pointer driver, so that setup finds this one.
  StartBoard();
  GetTscFrequency();
  ASSERT_EQ(SetupEngineEntry(gImageHandle, gST), EFI_SUCCESS);
}

void EnterGraphicalSetup() {
  static bool Discovered = false;
  if (!std::exchange(Discovered, true)) DiscoverBootOptions();
  Cpu().Start([] { RunSetupForDriver(); });
  SettleSetup();
}

void LeaveGraphicalSetup() {
  if (!Cpu().IsRunning() || !gInSetup) return;
  gResetRequired = false;
  ExitSetup();
  EXPECT_TRUE(Cpu().RunToEnd(2s)) << "a modal dialog is still open";
}

void RunInSetup(std::function<void()> Code) {
  static Ref<CDeferredTask> Task;
  Task = MakeRef<CDeferredTask>(CRootElement::GetInstance().GetView(), std::move(Code));
  Task->Schedule();
  AtSetupExit([] { Task = {}; });
  Cpu().RunFor(KeyboardDevice::KeyPause);
}

void SettleSetup() { Cpu().RunFor(500ms); }

void PressEnter() { Keyboard().Press(u'\r'); }

void OpenTab(std::string_view Title) {
  const auto Current = [] { return gMainFrameFocusItem ? ToUtf8(gMainFrameFocusItem->ShownValue.Text()) : ""; };
  for (int Step = 0; Step < MaxSteps && Current() != Title; ++Step) Keyboard().Press(SCAN_RIGHT);
  ASSERT_EQ(Current(), Title);
  SettleSetup();
}

void FocusRow(std::string_view Prompt) {
  if (!FindRow(Prompt)) return;
  if (FocusedPrompt() != Prompt) Keyboard().Press(SCAN_HOME);
  for (int Step = 0; Step < MaxSteps && FocusedPrompt() != Prompt; ++Step) Keyboard().Press(SCAN_DOWN);
  ASSERT_EQ(FocusedPrompt(), Prompt);
}

void OpenPath(std::string_view Tab, std::initializer_list<std::string_view> Rows) {
  OpenTab(Tab);
  for (const std::string_view Row : Rows) {
    FocusRow(Row);
    PressEnter();
  }
}

void ChooseOption(std::string_view Prompt, std::string_view Option) {
  FocusRow(Prompt);
  PAGE_NODE* Value = FindValue(Prompt);
  ASSERT_TRUE(Value && Value->ValueType == VALUE_OPTION);
  const std::vector<std::u16string> Options = std::get<OPTION_LIST>(ItemValue.GetFormat(*Value)).Options;
  const auto Wanted = std::ranges::find(Options, Option, ToUtf8);
  ASSERT_TRUE(Wanted != Options.end()) << "no option \"" << Option << '"';

  PressEnter();
  Keyboard().Press(SCAN_HOME);
  for (auto Each = Options.begin(); Each != Wanted; ++Each) Keyboard().Press(SCAN_DOWN);
  PressEnter();
}

void TypeValue(std::string_view Prompt, std::u16string_view Text) {
  FocusRow(Prompt);
  for (size_t Left = RowValue(Prompt).size(); Left > 0; --Left) Keyboard().Press(u'\b');
  Keyboard().Type(Text);
  PressEnter();
}

std::vector<std::string> RowPrompts() {
  std::vector<std::string> Prompts;
  VisitNodes(gShownPageTree, [&](PAGE_NODE& Node) {
    if (IsShownRow(Node)) Prompts.push_back(PromptOf(Node));
  });
  return Prompts;
}

std::map<std::string, uint32_t> CountRowUpdates() {
  std::map<std::string, uint32_t> Counts;
  VisitNodes(gShownPageTree, [&](PAGE_NODE& Node) {
    if (!Node.Is(ItemQuestionRow)) return;
    uint32_t& Count = Counts[PromptOf(Node)];
    VisitNodes(&Node, [&](PAGE_NODE& Part) { Count += Part.Reapplied; });
  });
  return Counts;
}

std::vector<std::string> RowsUpdatedSince(const std::map<std::string, uint32_t>& Before) {
  std::vector<std::string> Rows;
  for (const auto& [Prompt, Count] : CountRowUpdates()) {
    const auto Was = Before.find(Prompt);
    if (Was == Before.end() || Was->second != Count) Rows.push_back(Prompt);
  }
  return Rows;
}

std::string FocusedPrompt() {
  const CView* Focused = CFocusChain::GetInstance().GetFocusedView();
  const PAGE_NODE* Row = FindRow([&](PAGE_NODE& Each) { return Focused && Focused->IsInside(Each.GetView()); });
  return Row ? PromptOf(*Row) : "";
}

std::string RowValue(std::string_view Prompt) {
  const PAGE_NODE* Value = FindValue(Prompt);
  if (!Value) return "";
  if (Value->ValueType == VALUE_CHECKBOX) return Value->Control->GetValue().Number() ? "On" : "Off";
  return ToUtf8(static_cast<const CTextControl*>(Value->Control.Get())->Text->GetText());
}

bool IsRowGrayed(std::string_view Prompt) {
  const PAGE_NODE* Row = FindRow(Prompt);
  return Row && Row->Children.back()->Control->GetState() == ITEM_STATE_GRAYED;
}

}  // namespace Host
