#include <algorithm>

#include "boot/dialogs/post_dialogs.h"
#include "boot/logo/boot_graphics_table.h"
#include "boot/post/display_override.h"
#include "engine/state.h"
#include "engine/strings/hii_protocols.h"
#include "tui/dialogs/popup_list.h"

namespace {

bool IsListed(const POPUP_MENU_ITEM& Item) {
  return Item.ItemKind != PopupItemKind::HotKeyOnly && Item.ItemKind != PopupItemKind::Hidden;
}

bool IsSelectable(const POPUP_MENU_ITEM& Item) {
  return Item.ItemKind == PopupItemKind::Normal && Item.StringId != POPUP_MENU_ITEM::Separator;
}

bool HasHotKey(const POPUP_MENU_ITEM& Item, const KEY_RECORD& Key) {
  return (Item.ScanCode || Item.UnicodeChar) && Item.ScanCode == Key.ScanCode && Item.UnicodeChar == Key.UnicodeChar &&
         IsShiftStateMatch(Key.KeyShiftState, Item.KeyShiftState);
}

/// Runs a list over the caller's items. The list holds a copy, with the unlisted items moved to its end.
class PopupMenu {
 public:
  PopupMenu(const POPUP_LIST_DATA& Texts, std::span<POPUP_MENU_ITEM> Items, uint16_t& Selection)
      : mTexts{Texts}, mItems{Items}, mSelection{Selection} {}

  EFI_STATUS Run() {
    RebuildPopupMenuList();
    Highlight(mSelection);
    mList.SetCallback([this](const TUI_CALLBACK_DATA& Data) {
      if (const auto* Chosen = std::get_if<TuiReport::Selection>(&Data)) mChosen = mCallerIndexes[Chosen->Index];
    });

    const SharedActionReader Reader;
    while (!mResult) {
      mList.Draw();
      FlushTextScreen();
      if (Reader->ReadNextAction()) HandleAction(*Reader);
    }
    return *mResult;
  }

 private:
  void RebuildPopupMenuList() {
    mCallerIndexes.clear();
    std::vector<POPUP_MENU_ITEM> Shown;
    for (const bool Listed : {true, false}) {
      for (size_t Index = 0; Index < mItems.size(); ++Index) {
        if (IsListed(mItems[Index]) != Listed) continue;
        mCallerIndexes.push_back(static_cast<uint16_t>(Index));
        Shown.push_back(mItems[Index]);
      }
    }
    POPUP_LIST_DATA Data = mTexts;
    Data.Items = Shown;
    Data.HiddenCount = Shown.size() - std::ranges::count_if(Shown, IsListed);
    mList.SetItems(Data);
  }

  /// Highlights that item of the caller's or, when it cannot be chosen, the first that can.
  void Highlight(size_t Index) {
    if (Index >= mItems.size() || !IsSelectable(mItems[Index]))
      Index = std::ranges::find_if(mItems, IsSelectable) - mItems.begin();
    if (Index == mItems.size()) {
      mResult = EFI_ABORTED;
      return;
    }
    mList.Selected = static_cast<int>(std::ranges::find(mCallerIndexes, Index) - mCallerIndexes.begin());
    mSelection = static_cast<uint16_t>(Index);
  }

  void HandleAction(TUI_ACTION& Action) {
    const KEY_RECORD Key = Action.Key;
    const bool IsKey = Action.IsKey();
    const bool Cancels = Action.KeyMeaning() == InputAction::Escape || IsDismissingClick(Action);
    mList.HandleAction(Action);
    mSelection = mCallerIndexes[mList.Selected];

    if (const auto Chosen = std::exchange(mChosen, std::nullopt)) return OnPopupMenuSelect(*Chosen, Key);

    // Hidden items name the keys that cancel the menu, in place of ESC.
    bool HasCancelKeys = false;
    for (const POPUP_MENU_ITEM& Item : mItems) {
      if (Item.ItemKind != PopupItemKind::Hidden) continue;
      HasCancelKeys = true;
      if (IsKey && HasHotKey(Item, Key)) mResult = EFI_ABORTED;
    }
    if (Cancels && !HasCancelKeys) mResult = EFI_ABORTED;
  }

  bool IsDismissingClick(const TUI_ACTION& Action) const {
    constexpr int TitleRows = 2;
    if (!Action.IsClick() || gPostStatus != PostStatus::GraphicalSetup) return false;
    const int64_t Row = Action.Click.Row, Column = Action.Click.Column;
    const bool Inside = Row >= mList.Top - TitleRows && Row <= mList.Top + mList.Height && Column >= mList.Left &&
                        Column <= mList.Left + mList.Width;
    return !Inside && (Action.Meaning() == InputAction::Escape || Action.Meaning() == InputAction::PointerSelect);
  }

  void OnPopupMenuSelect(uint16_t Index, const KEY_RECORD& Typed) {
    const POPUP_MENU_ITEM& Item = mItems[Index];
    if (!Item.ItemCallback) {
      mSelection = Index;
      mResult = EFI_SUCCESS;
      return;
    }
    POST_HOT_KEY Key{Typed.ScanCode, Typed.UnicodeChar, Typed.KeyShiftState};
    const uint16_t Chosen = Index;
    Item.ItemCallback(Item.ItemContext, &mList, &Index, &Key);
    if (Index != Chosen && Index < mItems.size()) mSelection = Index;
    SyncPopupMenuItems();
  }

  /// A callback may have changed any item, and the title's text.
  void SyncPopupMenuItems() {
    mList.EraseFromScreen();
    RebuildPopupMenuList();
    if (!IsListed(mItems[mSelection]) && !mItems[mSelection].ItemCallback) {
      mResult = EFI_SUCCESS;
      return;
    }
    size_t Next = mSelection;
    while (Next < mItems.size() && !IsSelectable(mItems[Next])) ++Next;
    Highlight(Next);
  }

  POPUP_LIST_DATA mTexts;
  std::span<POPUP_MENU_ITEM> mItems;
  uint16_t& mSelection;  ///< The caller's index of the highlighted item.
  TuiPopupList mList;
  std::vector<uint16_t> mCallerIndexes;  ///< For each item of the list.
  std::optional<uint16_t> mChosen;
  std::optional<EFI_STATUS> mResult;
};

}  // namespace

EFI_STATUS EFIAPI ShowPostPopupMenu(EFI_HII_HANDLE Strings, EFI_STRING_ID TitleId, EFI_STRING_ID HelpId,
                                    POPUP_MENU_ITEM* Items, uint16_t Count, uint16_t* Selection) {
  if (!gST->ConOut || gPostStatus < PostStatus::WaitingForHotKeys) return EFI_NOT_READY;
  if (const auto* Override = LocatePostDisplayOverride())
    return Override->ShowPopupMenu(Strings, TitleId, HelpId, Items, Count, Selection);
  if (!Items || !Selection) return EFI_INVALID_PARAMETER;

  const std::span Menu{Items, Count};
  for (POPUP_MENU_ITEM& Item : Menu) {
    if (Item.StringId == POPUP_MENU_ITEM::Unlisted) Item.ItemKind = PopupItemKind::HotKeyOnly;
  }
  if (std::ranges::none_of(Menu, IsSelectable)) return EFI_UNSUPPORTED;

  MarkBootGraphicsNotDisplayed();
  const POPUP_LIST_DATA Texts{
      .HiiHandle = Strings ? Strings : gEngineHiiHandle, .TitleId = TitleId, .HelpId = HelpId, .Items = {}};
  return PopupMenu{Texts, Menu, *Selection}.Run();
}
