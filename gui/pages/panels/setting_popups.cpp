#include "gui/pages/panels/setting_popups.h"

#include "gui/pages/screens/page_bodies.h"

#include "engine/strings/languages.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "gui/pages/model/cached_store.h"
#include "gui/pages/model/layout.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/panels/tool_buttons.h"
#include "gui/pages/questions/question_edit.h"
#include "gui/pages/screens/easy_page.h"
#include "gui/pages/screens/main_frame.h"
#include "gui/pages/screens/mode_switch.h"
#include "gui/pages/screens/page_bodies.h"
#include "gui/pages/screens/page_tabs.h"
#include "gui/pages/styles.h"
#include "resources/string_ids.h"

NodeRef gLanguagePopupTree;
NodeRef gLedPopupTree;

namespace {

using enum LAYOUT_TYPE;
using namespace Prop;

enum : NodeId { Choices = 1 };

constexpr int32_t LanguageListWidth = 250;
constexpr int32_t LedListWidth = 160;
constexpr int32_t ListHeight = 300;
constexpr int32_t ListFontSize = 14;

// The list box fits itself to its rows; the frame is that of a drop-down's open list.
constexpr NODE_PROPERTY PopupList[] = {
    Height(ListHeight),
    Font(TextFontGuid),
    FontSize(ListFontSize),
    InsetX(0),
    Spacing(0),
    AlignX(Alignment::Start),
    TextX(0),
    CancelOnOutsideRelease(),
    Background(Theme::Band),
    PaintOutline(),
    Outline(Theme::Border),
    FocusOutline(Theme::Border),
    HoverOutline(Theme::Border),
    HoverFocusOutline(Theme::Border),
    RowTextColour(Theme::Text),
    RowBackground(Theme::Transparent),
    RowFocusTextColour(Theme::Text),
    RowFocusBackground(Theme::RowFocus),
    RowHoverTextColour(Theme::Text),
    RowHoverBackground(Theme::RowHover),
    HoverTextColour(Theme::Accent),
    FocusTextColour(Theme::Accent),
};

// Whatever lies outside the list belongs to the popup, so that a click there only closes it.
constexpr ITEM_TYPE ItemPopupRoot{.OnCancel = ShowCurrentPage};

constexpr ITEM_TYPE ItemLanguageList{
    .GetValue = [](PAGE_NODE& List) -> ControlValue { return List.Item.Current; },
    .GetFormat = [](PAGE_NODE& List) -> ControlFormat { return OPTION_LIST{List.Item.Options}; },
    .OnActivate = LanguageListHandler,
};

constexpr ITEM_TYPE ItemLedList{
    .GetValue = ItemLanguageList.GetValue,
    .GetFormat = ItemLanguageList.GetFormat,
    .OnActivate = LedListHandler,
};

PAGE_NODE& BuildPopup(NodeRef& Tree, const ITEM_TYPE& ListType, int32_t Width) {
  const LAYOUT_ROW Rows[] = {
      {.Layout = PageContainer, .Look = Styles::Overlay, .Type = &ItemPopupRoot},
      {.Id = Choices, .Layout = ListBox, .Box = {.Width = Width}, .Look = PopupList, .Type = &ListType},
  };
  return *FindNodeById(&BuildPageTree(Tree, Rows), Choices);
}

PAGE_NODE& BuildLanguagePopup() {
  PAGE_NODE& List = BuildPopup(gLanguagePopupTree, ItemLanguageList, LanguageListWidth);
  const auto& Languages = LanguageTable();
  for (const LANGUAGE_ENTRY& Language : Languages) List.Item.Options.push_back(Language.DisplayName);
  const std::string Current = LanguageCodeOf(GetCachedVariable(VarIndex::Language));
  const auto Found = std::ranges::find(Languages, Current, &LANGUAGE_ENTRY::AsciiCode);
  List.Item.Current = Found != Languages.end() ? Found - Languages.begin() : 0;
  return List;
}

struct LED_SETTING {
  SetupStore& Setup;
  LedStore& Leds;
};

std::optional<LED_SETTING> FindLedSetting() {
  SetupStore* Setup = FindCachedStore<SetupStore>();
  LedStore* Leds = FindCachedStore<LedStore>();
  if (!Setup || !Leds) return std::nullopt;
  return LED_SETTING{*Setup, *Leds};
}

enum LedChoice : size_t { LedOff, LedOn };

PAGE_NODE& BuildLedPopup() {
  PAGE_NODE& List = BuildPopup(gLedPopupTree, ItemLedList, LedListWidth);
  if (const auto Setting = FindLedSetting()) {
    List.Item.Options = {GetHiiString(Str::LedOff), GetHiiString(Str::LedOn)};
    List.Item.Current = Setting->Leds.Effects ? LedOn : LedOff;
  }
  return List;
}

PAGE_NODE& ShowPopup(PAGE_NODE& List) {
  ShowPage(&GetRootNode(List), &List);
  return List;
}

// On the main frame the tab that was activated last has the focus afterwards, as after any change of all texts.
void ShowPageUnderPopup() {
  const bool OnMainFrame = gCurrentPageTree == gMainFrameTree.Get();
  ShowPage(gCurrentPageTree, OnMainFrame ? gMainFrameFocusItem.Get() : gCurrentFocusItem.Get());
  RefreshFixedTrees();
  UpdateNodeWidgets(gCurrentPageTree);
}

PAGE_NODE* FindShownLedButton() {
  if (IsMainFrameShown()) return FindFrameNode(FrameId::LedButton);
  return IsEasyPageShown() ? FindEasyNode(EasyId::LedButton) : nullptr;
}

}  // namespace

PAGE_NODE& ShowLanguagePopup() { return ShowPopup(BuildLanguagePopup()); }

PAGE_NODE& ShowLedPopup() { return ShowPopup(BuildLedPopup()); }

void LanguageListHandler(PAGE_NODE&, const ControlValue& Chosen) {
  const auto Index = static_cast<uint16_t>(Chosen.Number());
  SetQuestionValue(VarIndex::Language, 0, sizeof Index, &Index);
  FollowCachedLanguage();
  ShowPageUnderPopup();
  // The page's rows take its controls anew, as after an edit of the language row, whose texts are made in the language
  // of the moment.
  RefreshAfterChange();
}

void LedListHandler(PAGE_NODE& List, const ControlValue& Chosen) {
  const auto Setting = FindLedSetting();
  if (!Setting || Chosen.Number() >= List.Item.Options.size()) return;
  Setting->Leds.Effects = Setting->Leds.EffectsCopy = static_cast<uint8_t>(Chosen.Number());
  ShowPageUnderPopup();
}

void HotKeyF4() {
  PAGE_NODE* Button = FindShownLedButton();
  if (Button) PlaceBelowButton(ShowLedPopup(), *Button);
}
