/*
 * Shows the chosen option on its row and changes it through a popup or in place with '+' and '-'.
 * The stored value is looked up among the options again for each draw, because conditions may have
 * changed the list, and drawing may therefore write a replacement. An open popup receives the
 * actions and the drawing until its callback leaves a result in mPopupChosen; HandlePopupAction
 * then frees it and passes the result to OnPopupClosed. Questions on an order variable differ when
 * stepped: they swap places with a neighbour instead of taking the next option.
 */
#include "tui/controls/popup_select.h"

#include <algorithm>
#include <utility>

#include "engine/boot_manager.h"
#include "engine/forms/opcodes.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "platform/uefi/formats/bytes.h"
#include "tui/screen/drawing.h"
#include "tui/screen/text_layout.h"
#include "tui/setup/upper_layers.h"

namespace {

constexpr int PopupScreenMargin = 5;
constexpr int ValueMargin = 4;  // The brackets, and the gap to the scroll bar.

// The option that the one at this place would swap with; itself when it is disabled or cannot move that way.
std::optional<uint16_t> GetAdjacentOption(OptionKind Kind, ByteSpan CachedOrder, size_t Place, bool Up) {
  const auto Order = ReadArray<uint16_t>(CachedOrder);
  if (Place >= Order.size()) return std::nullopt;
  const uint16_t Disabled = UnusedOptionNumber(Kind);
  const size_t Other = Up ? Place - 1 : Place + 1;
  // Place - 1 wraps at the first place and so fails the size test. In the order 3, 1, Disabled the
  // second place gets 3 going up, but its own 1 going down.
  const bool CanMove = Order[Place] != Disabled && Other < Order.size() && Order[Other] != Disabled;
  return Order[CanMove ? Other : Place];
}

}  // namespace

EFI_STATUS TuiPopupSelect::Initialize(const CONTROL_RECORD& Control) {
  const EFI_STATUS Result = TuiSetupControl::Initialize(Control);
  if (EFI_ERROR(Result)) return Result;
  Background = mColors.StatementBackground;
  ReadSelection();
  return EFI_SUCCESS;
}

bool TuiPopupSelect::IsOrderVariable() const {
  const uint32_t Index = ControlInfo.VariableIndex;
  return Index == VarIndex::BootOrder || Index == VarIndex::DriverOrder || Index == VarIndex::LegacyDevOrder;
}

std::u16string TuiPopupSelect::OptionText(size_t Index) const {
  // The check also covers an empty list, where mCurrent is 0 without an option behind it.
  return Index < mList.Options.size() ? GetHiiString(mList.HiiHandle, mList.Options[Index].Token) : u"";
}

std::optional<size_t> TuiPopupSelect::FindOption(uint64_t Value) const {
  const auto Found = std::ranges::find(mList.Options, Value, &OPTION_ENTRY::Value);
  return Found == mList.Options.end() ? std::nullopt : std::optional<size_t>{Found - mList.Options.begin()};
}

// Conditions change which options there are. False when the stored value is none of them.
bool TuiPopupSelect::ReadSelection() {
  mList = GetOptionList(ControlInfo);
  const auto Found = FindOption(GetControlNumber(ControlInfo));
  mCurrent = Found.value_or(0);
  return Found.has_value();
}

// What is shown must be what a save would store: the default, or else the smallest option.
void TuiPopupSelect::RepairSelection() {
  const uint32_t Index = ControlInfo.VariableIndex;
  // An empty cache entry leaves nothing to put right, and a question without a variable has no
  // entry to look at.
  const bool Unreadable = Index != VarIndex::None && GetCachedVariable(Index).empty();
  if (mList.Options.empty() || Unreadable || Index == VarIndex::BootOrder || Index == VarIndex::DriverOrder) return;

  // A default that is not among the options at present counts as none.
  const auto Default = ControlInfo.DefaultsWidth != 0 ? FindOption(DefaultNumber()) : std::nullopt;
  // Smallest by value, not by place: options 5, 2, 9 without a default select index 1.
  const auto Smallest = std::ranges::min_element(mList.Options, {}, &OPTION_ENTRY::Value);
  mCurrent = Default.value_or(Smallest - mList.Options.begin());
  SetControlNumber(ControlInfo, mList.Options[mCurrent].Value);
}

EFI_STATUS TuiPopupSelect::Draw() { return mPopup ? mPopup->Draw() : TuiSetupControl::Draw(); }

void TuiPopupSelect::SyncSelection() {
  if (!ReadSelection()) RepairSelection();
}

void TuiPopupSelect::DrawContent() {
  SyncSelection();
  DrawPrompt();
  DrawTextRun(ValueColumn(), Top, ValueWidth(), u' ', PlainColors(Foreground));
  // With two rows or more the text is wrapped in full; on a single row it is shortened with an
  // ellipsis.
  if (Height >= 2) return DrawInColumn(ValueColumn(), ValueWidth(), u'[' + OptionText(mCurrent) + u']', ValueColors());

  const int Room = Left + ValueWidth() - ValueMargin;
  const auto Shown = Ellipsize(OptionText(mCurrent), Room, Room - static_cast<int>(Ellipsis.size()));
  DrawTextString(ValueColumn(), Top, u'[' + Shown + u']', ValueColors());
}

int TuiPopupSelect::GetControlHeight(const TUI_FRAME_LAYOUT& Frame) {
  // Measuring only reads the selection; the repair, which writes, waits for the drawing.
  ReadSelection();
  return std::max(TuiSetupControl::GetControlHeight(Frame),
                  CountWrappedLines(u'[' + OptionText(mCurrent) + u']', ValueWidth()));
}

EFI_STATUS TuiPopupSelect::HandleAction(TUI_ACTION& Action) {
  // Ticks come first, so that a control without the focus, or a read-only one, is refreshed as
  // well.
  if (Action.IsTick()) return RefreshOnTick();
  if (IsReadOnly() || !Focused) return EFI_UNSUPPORTED;
  if (mPopup) return HandlePopupAction(Action);

  switch (MeaningOf(Action)) {
    case InputAction::Enter: OpenPopup(); return EFI_SUCCESS;
    case InputAction::Plus: return StepInPlace(true);
    case InputAction::Minus: return StepInPlace(false);
    default: return EFI_UNSUPPORTED;
  }
}

void TuiPopupSelect::OpenPopup() {
  auto Popup = std::make_unique<TuiPopupList>();
  // The popup becomes mPopup only after it was set up, since a non-null mPopup means that it is
  // open.
  if (mList.Options.empty() || EFI_ERROR(Popup->Initialize(ControlInfo))) return;
  mPopup = std::move(Popup);
  FitPopupWidth(*mPopup);
  SetPopupCallback(*mPopup);
  if (mCurrent >= mList.Options.size()) mCurrent = 0;
  Editing = true;
  ListOptionsInPopup();
}

void TuiPopupSelect::SetPopupCallback(TuiPopupList& Popup) {
  Popup.SetCallback([this](const TUI_CALLBACK_DATA& Data) { PopupDoneCallback(Data); });
}

void TuiPopupSelect::PopupDoneCallback(const TUI_CALLBACK_DATA& Data) {
  // Only notes the outcome. The popup owns the callback that is running here, so it must not be
  // destroyed until its HandleAction has returned.
  mPopupChosen = std::holds_alternative<TuiReport::Selection>(Data);
}

void TuiPopupSelect::FitPopupWidth(TuiPopupList& Popup) const {
  // Keeps a long option from widening the popup past the screen: on 100 columns it gets 95 at
  // most.
  Popup.Width = std::min(Popup.Width, gScreenColumns - PopupScreenMargin);
}

void TuiPopupSelect::ListOptionsInPopup() {
  std::vector<EFI_STRING_ID> Tokens;
  for (const OPTION_ENTRY& Option : mList.Options) Tokens.push_back(Option.Token);
  mPopup->SetOptionIds(Tokens);
  // Set again after each new list, which the ordered list relies on when it has moved an option.
  mPopup->Selected = static_cast<int>(mCurrent);
  mPopup->Draw();
}

EFI_STATUS TuiPopupSelect::HandlePopupAction(TUI_ACTION& Action) {
  const EFI_STATUS Result = mPopup->HandleAction(Action);
  // This tests whether there is a result, not whether it is true: empty means still open, false
  // closed without a choice. The exchange clears it for the next popup.
  if (const auto Chosen = std::exchange(mPopupChosen, std::nullopt)) {
    // Read before the reset, which destroys the popup and its Selected.
    const size_t Index = mPopup->Selected;
    mPopup.reset();
    Editing = false;
    OnPopupClosed(*Chosen, Index);
  }
  return Result;
}

void TuiPopupSelect::OnPopupClosed(bool Chosen, size_t Index) {
  // Choosing the option that is already current stores nothing.
  if (Chosen && Index != mCurrent) StoreSelection(Index);
}

EFI_STATUS TuiPopupSelect::StepInPlace(bool Up) {
  const size_t Count = mList.Options.size();
  if (IsOrderVariable()) {
    MoveInOrder(Up);
  } else if (Count != 0) {
    // Going down adds Count - 1 because size_t cannot go below 0: from 0 of 4 it gives 3. The test
    // for an empty list avoids a remainder by zero.
    StoreSelection((mCurrent + (Up ? 1 : Count - 1)) % Count);
  }
  return EFI_SUCCESS;
}

void TuiPopupSelect::StoreSelection(size_t Index) {
  if (Index >= mList.Options.size()) return;
  mCurrent = Index;
  StoreNumber(mList.Options[Index].Value);
}

// Writing the neighbour's number into this place is how the cache is asked to swap the two.
void TuiPopupSelect::MoveInOrder(bool Up) {
  const uint32_t Index = ControlInfo.VariableIndex;
  const size_t Offset = GetQuestionOffset(ControlInfo);
  const OptionKind Kind = Index == VarIndex::BootOrder ? OptionKind::Boot : OptionKind::Driver;
  const auto Neighbour = Index == VarIndex::LegacyDevOrder
                             ? GetAdjacentLegacyDevice(Offset, Up)
                             : GetAdjacentOption(Kind, GetCachedVariable(Index), Offset / sizeof(uint16_t), Up);
  const bool Listed = Neighbour && FindOption(*Neighbour);  // The hidden options at the end stay there.
  // At the end of the order the neighbour is the option itself, and the report then repeats the
  // number already there.
  if (Listed) ReportValue(AsBytes(*Neighbour));
}
