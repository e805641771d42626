// The popup from which the user picks one entry: the options of a question, or another driver's menu items with
// their separators, disabled entries and hot keys.
#pragma once

#include <span>
#include <vector>

#include "platform/protocols/post_manager.h"
#include "tui/dialogs/popup.h"
#include "tui/screen/text_screen.h"

struct POPUP_LIST_DATA {
  EFI_HII_HANDLE HiiHandle = nullptr;  // Of the title, the help and the items.
  EFI_STRING_ID TitleId = 0;
  EFI_STRING_ID HelpId = 0;
  std::span<const POPUP_MENU_ITEM> Items;
  size_t HiddenCount = 0;  // Items at the end that are not shown.
};

// Reports a Selection on Enter and on a hot key, and Cancelled on ESC. The callback may call SetItems.
class TuiPopupList : public TuiPopup {
 public:
  // Puts the screen back.
  ~TuiPopupList() override;

  // Lists the options of a question. EFI_NOT_FOUND when none is visible.
  EFI_STATUS Initialize(const CONTROL_RECORD& Control) override;

  // The same options in another order.
  void SetOptionIds(std::span<const EFI_STRING_ID> OptionIds);

  // Lists a copy of the items, in place of Initialize. The first one becomes Selected.
  void SetItems(const POPUP_LIST_DATA& Data);

  // Takes the popup off the screen image, for a Draw at another size.
  void EraseFromScreen();

  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(TUI_ACTION& Action) override;

  const std::vector<POPUP_MENU_ITEM>& Items() const { return mItems; }
  int FirstVisible() const { return mFirstVisible; }

  int Selected = 0;

 private:
  void LayOut(std::u16string_view NewTitle);
  int ShownCount() const { return static_cast<int>(mItems.size() - mHiddenCount); }
  int BodyRows() const { return Height - 2; }
  bool HasScrollBar() const { return ShownCount() > BodyRows(); }
  bool IsSeparator(int Index) const;
  bool IsSelectable(int Index) const;
  void ScrollToSelection();
  void DrawScrollBar();
  void DrawEntry(int Index);
  void MoveSelection(int Step);
  void TakeHotKey(const KEY_RECORD& Key);

  SavedTextScreen mSavedScreen;
  EFI_HII_HANDLE mHiiHandle = nullptr;
  std::vector<POPUP_MENU_ITEM> mItems;  // A question's options are plain items too.
  size_t mHiddenCount = 0;
  int mFirstVisible = 0;
};
