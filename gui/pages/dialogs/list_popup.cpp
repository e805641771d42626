#include "gui/pages/dialogs/list_popup.h"

#include <algorithm>

#include "engine/strings/strings.h"
#include "gui/pages/dialogs/confirm_box.h"
#include "gui/pages/model/items.h"
#include "gui/pages/questions/question_values.h"
#include "gui/pages/styles.h"
#include "resources/string_ids.h"

namespace {

using enum LAYOUT_TYPE;
using namespace Prop;

enum : NodeId { Column = 1, TitleLabel, HelpLabel, Lower, Choices, ButtonBar };

constexpr int32_t ColumnWidth = 512;

NodeRef gListPopupTree;
bool gListPopupChosen = false;

// The popup's rows, with the state of the question that the list stands for.
const ITEM_TYPE ItemQuestionList = [] {
  ITEM_TYPE Type = ItemOptionList;
  Type.GetState = [](PAGE_NODE& List) { return GetQuestionState(*List.Item.Question); };
  return Type;
}();

template <bool Chosen>
void CloseWith() {
  gListPopupChosen = Chosen;
  CloseDialog();
}

// Escape closes it with no choice, as the buttons do.
constexpr ITEM_TYPE ItemListPopup{.OnCancel = CloseWith<false>, .PutsInputPanelAway = true};

// The band grows with the help text. A row is chosen by activating it; "Ok" does not take the highlighted one.
// clang-format off
constexpr LAYOUT_ROW ListPopupRows[] = {
    {.Layout = Dialog, .Look = Styles::Overlay, .Type = &ItemListPopup},
    {.Layout = ImageItem, .Look = Styles::Dimmer},
    {.Id = Column, .Layout = Row, .Box = {.Y = Theme::BandTop}, .Look = Styles::Band,
     .Style = {FitHeight(), LeftMargin(256), TopMargin(5), HGap(Theme::DesignWidth)}},
    {.Layout = ImageItem, .Box = {.Y = Theme::BandTop}, .Look = Styles::BandEdge},
    {.Id = TitleLabel, .Parent = Column, .Layout = Label, .Box = {.Width = ColumnWidth}, .Look = Styles::DialogTitle,
     .Style = {MinHeight(48)}},
    {.Id = HelpLabel, .Parent = Column, .Layout = Label, .Box = {.Width = ColumnWidth}, .Look = Styles::Body,
     .Style = {TextColour(Theme::SoftText)}},
    {.Parent = Column, .Layout = Separator, .Box = {.Width = ColumnWidth}, .Look = Styles::DialogSeparator},
    {.Id = Lower, .Parent = Column, .Layout = PageContainer, .Box = {0, 0, ColumnWidth, 368},
     .Style = {NavigationMode(NAV_MODE::Row)}},
    {.Id = Choices, .Parent = Lower, .Layout = ListBox, .Box = {0, 8, ColumnWidth, 300}, .Look = Styles::ListBox,
     .Type = &ItemOptionList, .Handler = CloseWith<true>},
    {.Id = ButtonBar, .Parent = Lower, .Layout = PageContainer, .Box = {0, 308, ColumnWidth, 60},
     .Style = {NavigationMode(NAV_MODE::Closed)}},
    {.Parent = ButtonBar, .Layout = Button, .Box = {240, 15}, .Look = Styles::Button, .Text = Str::Ok,
     .Handler = CloseWith<false>},
    {.Parent = ButtonBar, .Layout = Button, .Box = {380, 15}, .Look = Styles::Button, .Text = Str::Cancel,
     .Handler = CloseWith<false>},
};
// clang-format on

void SetListPopupTexts(PAGE_NODE& Popup, std::u16string Title, std::u16string Help) {
  FindNodeById(&Popup, TitleLabel)->SetText(std::move(Title));
  FindNodeById(&Popup, HelpLabel)->SetText(std::move(Help));
}

}  // namespace

std::shared_ptr<SHOWN_CONTROL> gListPopupQuestion;

PAGE_NODE& BuildListPopupTree() { return BuildPageTree(gListPopupTree, ListPopupRows); }

void AttachListPopupQuestion(PAGE_NODE& Tree, const SHOWN_CONTROL& Question) {
  gListPopupQuestion = std::make_shared<SHOWN_CONTROL>(Question);
  PAGE_NODE& List = *FindNodeById(&Tree, Choices);
  List.Item.Type = &ItemQuestionList;
  List.Item.Question = gListPopupQuestion;
}

EFI_STATUS RunListPopup(std::u16string Title, std::u16string Help, std::vector<std::u16string> Rows, size_t& Chosen) {
  if (Rows.empty()) {
    ShowNotice(Str::ErrorTitle, Str::NoValidFile);
    return EFI_UNSUPPORTED;
  }
  PAGE_NODE& Popup = BuildListPopupTree();
  if (gListPopupQuestion) AttachListPopupQuestion(Popup, *gListPopupQuestion);
  SetListPopupTexts(Popup, std::move(Title), std::move(Help));
  const Ref<PAGE_NODE> List = FindNodeById(&Popup, Choices);
  List->Item.Options = std::move(Rows);

  RunDialog(Popup);
  if (!std::exchange(gListPopupChosen, false)) return EFI_UNSUPPORTED;
  Chosen = List->Item.Current;
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI GuiPopupList(EFI_HII_HANDLE Strings, EFI_STRING_ID TitleId, EFI_STRING_ID HelpId,
                               POPUP_MENU_ITEM* Items, uint16_t Count, uint16_t* Selection) {
  if (!Items || !Selection) return EFI_INVALID_PARAMETER;
  if (!Strings) Strings = gEngineHiiHandle;

  const std::span All(Items, Count);
  std::vector<EFI_STRING_ID> Ids;
  std::vector<std::u16string> Rows;
  for (POPUP_MENU_ITEM& Item : All) {
    if (Item.ItemKind == PopupItemKind::HotKeyOnly || Item.ItemKind == PopupItemKind::Hidden) continue;
    if (Item.StringId == POPUP_MENU_ITEM::Unlisted) {
      Item.ItemKind = PopupItemKind::HotKeyOnly;
      continue;
    }
    Ids.push_back(Item.StringId);
    Rows.push_back(GetHiiString(Strings, Item.StringId));
  }

  size_t Row = 0;
  const EFI_STATUS Status =
      RunListPopup(GetHiiString(Strings, TitleId), GetHiiString(Strings, HelpId), std::move(Rows), Row);
  if (EFI_ERROR(Status)) return Status;
  *Selection = static_cast<uint16_t>(std::ranges::find(All, Ids[Row], &POPUP_MENU_ITEM::StringId) - All.begin());
  return EFI_SUCCESS;
}
