/*
 * Shows the options of a list in their stored order and lets the user rearrange them in the popup.
 * SyncOrder sorts mList by the stored bytes; while the popup is open, mList is the working copy
 * that MoveOrderedItem changes. Closing the popup by any way leads through OnPopupClosed to
 * CommitOrder, which writes the whole order back.
 */
#include "tui/controls/ordered_list.h"

#include <algorithm>

#include "engine/forms/opcodes.h"
#include "engine/questions/callbacks.h"
#include "platform/uefi/formats/bytes.h"
#include "tui/screen/drawing.h"
#include "tui/screen/text_layout.h"

size_t TuiOrderedList::ElementWidth() const {
  // At least 1, since SyncOrder reads the stored bytes in steps of this width and a step of 0
  // would not end.
  return std::max<size_t>(GetIfrTypeWidth(GetOptionValueType(ControlInfo)), 1);
}

// Options that are not stored keep their own order, at the end.
void TuiOrderedList::SyncOrder() {
  mList = GetOptionList(ControlInfo);
  const Bytes Stored = GetControlValue(ControlInfo);
  const size_t Element = ElementWidth();
  auto Next = mList.Options.begin();
  for (ByteReader In{Stored}; In.Remaining() >= Element;) {
    // The search starts at Next, behind the options already placed, so a repeated or unknown
    // stored value is skipped. Options 1, 2, 3 with 3, 1 stored become 3, 1, 2: rotating, unlike
    // swapping, keeps the rest in order.
    const auto Found = std::ranges::find(Next, mList.Options.end(), In.Uint(Element), &OPTION_ENTRY::Value);
    if (Found != mList.Options.end()) std::rotate(Next++, Found, Found + 1);
  }
}

int TuiOrderedList::GetControlHeight(const TUI_FRAME_LAYOUT& Frame) {
  SyncOrder();
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): the list is as tall as its options, not as its popup's text.
  return std::max(TuiSetupControl::GetControlHeight(Frame), static_cast<int>(mList.Options.size()));
}

void TuiOrderedList::DrawContent() {
  SyncOrder();
  DrawPrompt();
  const int Room = ValueWidth() - Left - 2;
  // Height may have been set for an earlier list, so the smaller of the two counts ends the loop.
  for (int Row = 0; Row < std::min(Height, static_cast<int>(mList.Options.size())); ++Row) {
    DrawTextString(ValueColumn(), Top + Row, u'[' + Ellipsize(OptionText(Row), Room, Room - 2) + u']', ValueColors());
  }
}

EFI_STATUS TuiOrderedList::HandlePopupAction(TUI_ACTION& Action) {
  const InputAction Meaning = Action.IsClick() ? FollowDrag(Action) : Action.KeyMeaning();
  // Clicks that are no drag step come back as None and go on to the popup, which sees the
  // unchanged action.
  if (Meaning != InputAction::Plus && Meaning != InputAction::Minus) return TuiPopupSelect::HandlePopupAction(Action);
  MoveOrderedItem(Meaning == InputAction::Plus);
  return EFI_SUCCESS;
}

// A drag starts on the highlighted row; above or below it the pointer then acts as '+' or '-'.
InputAction TuiOrderedList::FollowDrag(const TUI_ACTION& Click) {
  const int64_t Row = Click.Click.Row;
  const int64_t Column = Click.Click.Column;
  const bool OverPopup = Row >= mPopup->Top - 1 && Row <= mPopup->Top + mPopup->Height && Column >= mPopup->Left &&
                         Column < mPopup->Left + mPopup->Width;
  if (!OverPopup) return InputAction::None;

  // The rows start one below Top. With Top 5, Selected 4 and the first visible option 2, the
  // highlighted row is 5 + 1 + 4 - 2 = 8.
  const int CurrentRow = mPopup->Top + 1 + mPopup->Selected - mPopup->FirstVisible();
  // A drag goes on once begun, even when the pointer is ahead of the option; another kind of click
  // over the popup ends it. Each action moves the option by one place.
  mDragging = Click.Meaning() == InputAction::PointerDrag && (mDragging || Row == CurrentRow);
  if (!mDragging || Row == CurrentRow) return InputAction::None;
  return Row < CurrentRow ? InputAction::Plus : InputAction::Minus;
}

// Room beside the widest option for the frame, the blanks and the scroll bar.
void TuiOrderedList::FitPopupWidth(TuiPopupList& Popup) const {
  constexpr int OptionPadding = 5;
  int Widest = 0;
  for (size_t Index = 0; Index < mList.Options.size(); ++Index) {
    Widest = std::max(Widest, GetTextColumns(OptionText(Index)));
  }
  // This replaces the base version and only widens the popup.
  Popup.Width = std::max(Popup.Width, Widest + OptionPadding);
}

void TuiOrderedList::MoveOrderedItem(bool Up) {
  const size_t From = mPopup->Selected;
  const size_t To = Up ? From - 1 : From + 1;
  // Moving up from 0 wraps To round to the largest size_t, so this one test covers both ends and
  // an empty list.
  if (std::max(From, To) >= mList.Options.size()) return;
  std::swap(mList.Options[From], mList.Options[To]);
  // ListOptionsInPopup highlights mCurrent, so the highlight travels with the moved option.
  mCurrent = To;
  ListOptionsInPopup();
}

void TuiOrderedList::SetPopupCallback(TuiPopupList& Popup) {
  Popup.SetCallback([this](const TUI_CALLBACK_DATA& Data) { OrderedPopupDoneCallback(Data); });
}

void TuiOrderedList::OrderedPopupDoneCallback(const TUI_CALLBACK_DATA& Data) {
  // The base call records that the popup is done; without it HandlePopupAction would leave it
  // open.
  PopupDoneCallback(Data);
  if (const auto* Chosen = std::get_if<TuiReport::Selection>(&Data)) mCurrent = Chosen->Index;
}

void TuiOrderedList::OnPopupClosed(bool, size_t) {
  mDragging = false;
  CommitOrder();
}

void TuiOrderedList::CommitOrder() {
  const size_t Element = IsOrderVariable() ? sizeof(uint16_t) : ElementWidth();
  const size_t Slots = GetMaxContainers(ControlInfo.Question);
  // More options than slots are cut off here, which also keeps Slots - Count below from wrapping.
  const size_t Count = std::min(mList.Options.size(), Slots);
  ByteWriter Order;
  for (const auto& Option : std::span{mList.Options}.first(Count)) Order.Append(NumberToBytes(Option.Value, Element));

  SaveControlValue(&ControlInfo);
  if (IsOrderVariable()) {
    // The cache takes an edit of these one place at a time.
    for (size_t At = 0; At < Order.Size(); At += Element) ReportValue(Order.Span().subspan(At, Element), At);
  } else {
    // Unused slots are filled with zeros: 3 options of one byte in 5 slots give 3 values and 2
    // zero bytes.
    ReportValue(Order.Zeros((Slots - Count) * Element).Span());
  }
  CallDriver();
}
