#include "tui/dialogs/popup_list.h"

#include <algorithm>

#include "engine/forms/opcodes.h"
#include "engine/questions/values.h"
#include "engine/strings/color_escapes.h"
#include "engine/strings/strings.h"
#include "tui/core/hot_key.h"
#include "tui/screen/drawing.h"
#include "tui/screen/text_layout.h"

namespace {

constexpr int EntryPadding = 4;  // The frame and a blank on each side.
constexpr int TitlePadding = 7;
constexpr int FreeRows = 10;  // Of the screen, for the title box and the help box.
constexpr int EntryScreenMargin = 6;
constexpr int TitleScreenMargin = 9;
constexpr int MinHeight = 3;

bool IsListed(const POPUP_MENU_ITEM& Item) {
  return Item.ItemKind != PopupItemKind::HotKeyOnly && Item.ItemKind != PopupItemKind::Hidden;
}

bool AnswersTo(const POPUP_MENU_ITEM& Item, const KEY_RECORD& Key) {
  if (Item.ItemKind == PopupItemKind::Disabled || Item.ItemKind == PopupItemKind::Hidden) return false;
  const bool HasHotKey = Item.ScanCode != 0 || Item.UnicodeChar != 0 || Item.KeyShiftState != 0;
  return HasHotKey && IsHotKeyPressed({Item.ScanCode, Item.UnicodeChar, Item.KeyShiftState}, Key);
}

}  // namespace

TuiPopupList::~TuiPopupList() { RestoreTextScreen(std::move(mSavedScreen)); }

EFI_STATUS TuiPopupList::Initialize(const CONTROL_RECORD& Control) {
  if (const auto Result = TuiPopup::Initialize(Control); EFI_ERROR(Result)) return Result;
  const auto List = GetOptionList(Control);
  if (List.Options.empty()) return EFI_NOT_FOUND;

  mHiiHandle = List.HiiHandle;
  mItems.clear();
  for (const auto& Option : List.Options) mItems.emplace_back().StringId = Option.Token;
  LayOut(StripColorEscapes(GetHiiString(Control.HiiHandle, GetPromptToken(Control.Question))));
  return EFI_SUCCESS;
}

void TuiPopupList::SetOptionIds(std::span<const EFI_STRING_ID> OptionIds) {
  for (size_t Index = 0; Index < std::min(OptionIds.size(), mItems.size()); ++Index) {
    mItems[Index].StringId = OptionIds[Index];
  }
}

void TuiPopupList::SetItems(const POPUP_LIST_DATA& Data) {
  BoxedLayout = true;
  mHiiHandle = Data.HiiHandle;
  mItems = std::vector(Data.Items.begin(), Data.Items.end());
  mHiddenCount = std::min(Data.HiddenCount, mItems.size());
  HelpText = Data.HelpId == 0 ? u"" : GetHiiString(mHiiHandle, Data.HelpId);
  LayOut(Data.TitleId == 0 ? u"" : GetHiiString(mHiiHandle, Data.TitleId));
}

void TuiPopupList::LayOut(std::u16string_view NewTitle) {
  Width = 0;
  for (const auto& Item : mItems) {
    if (IsListed(Item)) Width = std::max(Width, GetTextColumns(GetHiiString(mHiiHandle, Item.StringId)));
  }
  Width = std::min(Width, gScreenColumns - EntryScreenMargin);
  Title = CutToColumns(NewTitle, gScreenColumns - TitleScreenMargin);
  if (!Title.empty()) Width = std::max(Width, GetTextColumns(Title) + TitlePadding);
  if (!HelpText.empty()) Width = std::max(Width, GetWidestLineColumns(HelpText) + EntryPadding);

  Height = std::min(ShownCount() + 2, std::max(gScreenRows - FreeRows, MinHeight));
  Width += EntryPadding + (HasScrollBar() ? 1 : 0);
  Selected = mFirstVisible = 0;
  UseSchemeColors();
  if (!mSavedScreen) mSavedScreen = SaveTextScreen();
}

void TuiPopupList::EraseFromScreen() {
  if (mSavedScreen) gActiveScreenBuffer = *mSavedScreen;
  MarkTextScreenDirty();
}

bool TuiPopupList::IsSeparator(int Index) const {
  return BoxedLayout && mItems[Index].StringId == POPUP_MENU_ITEM::Separator;
}

bool TuiPopupList::IsSelectable(int Index) const {
  return Index >= 0 && Index < ShownCount() && mItems[Index].ItemKind == PopupItemKind::Normal && !IsSeparator(Index);
}

EFI_STATUS TuiPopupList::Draw() {
  TuiPopup::Draw();
  ScrollToSelection();
  if (HasScrollBar()) DrawScrollBar();
  const int End = std::min(mFirstVisible + BodyRows(), ShownCount());
  for (int Index = mFirstVisible; Index < End; ++Index) DrawEntry(Index);
  MarkTextRowsDirty(Top - TitleBoxRows, Top + Height + HelpBoxRows());
  return EFI_SUCCESS;
}

// One step past the window scrolls by one. A longer jump starts a new page at the selection, unless that page would
// run past the end: then the selection ends the window.
void TuiPopupList::ScrollToSelection() {
  const int Last = mFirstVisible + BodyRows() - 1;
  if (Selected < mFirstVisible) mFirstVisible = Selected;
  if (Selected > Last) {
    const bool EndsAtSelection = Selected == Last + 1 || Selected + BodyRows() > ShownCount();
    mFirstVisible = EndsAtSelection ? Selected - (BodyRows() - 1) : Selected;
  }
  mFirstVisible = std::clamp(mFirstVisible, 0, std::max(ShownCount() - BodyRows(), 0));
}

void TuiPopupList::DrawScrollBar() {
  const int LastVisible = mFirstVisible + BodyRows() - 1;
  DrawTextScrollBar(Left + Width - 2, Top + 1, BodyRows(), mFirstVisible * BodyRows() / ShownCount(),
                    LastVisible * BodyRows() / ShownCount(), Attribute());
}

void TuiPopupList::DrawEntry(int Index) {
  const int Row = Top + 1 + Index - mFirstVisible;
  if (IsSeparator(Index)) {
    return HasScrollBar() ? DrawTextRule(Left, Row, Width - 2, Glyph::LeftTee, Glyph::Horizontal)
                          : DrawTextRule(Left, Row, Width, Glyph::LeftTee, Glyph::RightTee);
  }
  uint8_t Colors = Index == Selected ? TextColor::Highlight : Attribute();
  if (mItems[Index].ItemKind == PopupItemKind::Disabled) Colors = Background | TextColor::LightGray;
  const int Room = Width - EntryPadding - (HasScrollBar() ? 1 : 0);
  DrawTextString(Left + 2, Row, CutToColumns(GetHiiString(mHiiHandle, mItems[Index].StringId), Room), Colors);
}

EFI_STATUS TuiPopupList::HandleAction(TUI_ACTION& Action) {
  if (!Action.IsKey()) return EFI_UNSUPPORTED;
  const int Page = BoxedLayout ? 0 : BodyRows() - 1;  // Only a question's options are paged.
  switch (Action.Meaning()) {
    case InputAction::Up: MoveSelection(-1); break;
    case InputAction::Down: MoveSelection(1); break;
    case InputAction::PageUp: Selected = std::max(Selected - Page, 0); break;
    case InputAction::PageDown: Selected = std::max(std::min(Selected + Page, ShownCount() - 1), 0); break;
    case InputAction::Enter:
      // Whatever the highlight rests on, but never an index that an empty list does not have.
      if (Selected < static_cast<int>(mItems.size())) Report(TuiReport::Selection{static_cast<size_t>(Selected)});
      break;
    case InputAction::Escape: Report(TuiReport::Cancelled{}); break;
    default: TakeHotKey(Action.Key);
  }
  return EFI_SUCCESS;
}

// Wraps at both ends, and stays put when nothing is selectable.
void TuiPopupList::MoveSelection(int Step) {
  const int Count = ShownCount();
  for (int Tries = 0, Index = Selected; Tries < Count; ++Tries) {
    Index = (Index + Step + Count) % Count;
    if (!IsSelectable(Index)) continue;
    Selected = Index;
    return;
  }
}

void TuiPopupList::TakeHotKey(const KEY_RECORD& Key) {
  for (size_t Offset = 0; Offset < mItems.size(); ++Offset) {
    const size_t Index = (Selected + Offset) % mItems.size();
    if (!AnswersTo(mItems[Index], Key)) continue;
    if (mItems[Index].ItemKind != PopupItemKind::HotKeyOnly) Selected = static_cast<int>(Index);
    return Report(TuiReport::Selection{Index});
  }
}
