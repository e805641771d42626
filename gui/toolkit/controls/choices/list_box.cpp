#include "gui/toolkit/controls/choices/list_box.h"

#include "gui/toolkit/controls/choices/option_tags.h"
#include "gui/toolkit/layouts/box_layout.h"
#include "gui/toolkit/render/screen.h"

namespace {

constexpr int32_t SideMargin = 2;
// What the box is higher than the rows that it shows.
constexpr int32_t ExtraHeight = 8;

uint32_t FirstSet(uint32_t Colour, uint32_t Fallback) { return Colour != 0 ? Colour : Fallback; }

// A lock tag is no option to choose.
std::span<const std::u16string> ListShownOptions(const OPTION_LIST* List) {
  if (!List) return {};
  const std::span<const std::u16string> Options = List->Options;
  return FindLockTag(Options) ? Options.first(Options.size() - 1) : Options;
}

}  // namespace

CListBox::CListBox(CView* Parent)
    : CControl(Parent),
      mScrollBar(Create<CScrollBar>(ContentView, Orientation::Vertical)),
      mRowsView(CView::Create(mScrollBar->GetView())) {
  BackgroundColour.Focus = Theme::RowFocus;
  BackgroundColour.Hover = Theme::RowHover;
  mScrollBar->GetView()->SetPosition(SideMargin, ExtraHeight / 2);
  mScrollBar->SetContent(mRowsView);
  mRowsView->SetFitHeight(true);
  mRowsView->SetLayout(MakeRef<CBoxLayout>(Orientation::Vertical));
}

void CListBox::ApplyProperties(const PropertyList& Properties) {
  CControl::ApplyProperties(Properties);
  Properties.Read(Prop::FitRows, mFitsRows);
  Properties.Read(Prop::CancelOnOutsideRelease, mCancelOnOutsideRelease);
  ApplyRowStyle(Properties);
}

void CListBox::ApplyRowStyle(const PropertyList& Properties) {
  Properties.Read(Prop::Font, FontKey);
  Properties.Read(Prop::FontSize, FontSize);
  Properties.Read(Prop::DisabledTextColour, TextColour.Disabled);
  Properties.Read(Prop::ListTextColour, TextColour.Normal);
  Properties.Read(Prop::ListFocusTextColour, TextColour.Focus);
  Properties.Read(Prop::ListHoverTextColour, TextColour.Hover);
  Properties.Read(Prop::ListBackground, BackgroundColour.Normal);
  Properties.Read(Prop::ListFocusBackground, BackgroundColour.Focus);
  Properties.Read(Prop::ListHoverBackground, BackgroundColour.Hover);
  Properties.Read(Prop::RowTextColour, mRowTextColour.Normal);
  Properties.Read(Prop::RowFocusTextColour, mRowTextColour.Focus);
  Properties.Read(Prop::RowHoverTextColour, mRowTextColour.Hover);
  Properties.Read(Prop::RowHoverFocusTextColour, mRowTextColour.HoverFocus);
  Properties.Read(Prop::RowBackground, mRowBackground.Normal);
  Properties.Read(Prop::RowFocusBackground, mRowBackground.Focus);
  Properties.Read(Prop::RowHoverBackground, mRowBackground.Hover);
  Properties.Read(Prop::RowHoverFocusBackground, mRowBackground.HoverFocus);
  if (const auto Columns = Properties.Get(Prop::Columns)) mRowColumns = ScaleColumns(*Columns);
  BuildRows();
}

void CListBox::OnWidthChanged() {
  CControl::OnWidthChanged();
  const int32_t Width = std::max(0, ContentView->GetWidth() - 2 * SideMargin);
  if (Width == mRowsView->GetWidth()) return;
  mScrollBar->GetView()->SetWidth(Width);
  mRowsView->SetWidth(Width);
  BuildRows();
}

void CListBox::OnHeightChanged() {
  CControl::OnHeightChanged();
  mScrollBar->GetView()->SetHeight(std::max(0, ContentView->GetHeight() - ExtraHeight));
}

void CListBox::SetFormat(ControlFormat Format) {
  // Pages hand the same options over at every refresh.
  const auto* Next = std::get_if<OPTION_LIST>(&Format);
  const bool Unchanged = Next && GetOptions() && Next->Options == GetOptions()->Options;
  CControl::SetFormat(std::move(Format));
  if (!Unchanged) BuildRows();
}

size_t CListBox::CountOptions() const { return ListShownOptions(GetOptions()).size(); }

void CListBox::HoldRows(bool Held) {
  mRowsHeld = Held;
  if (!Held && std::exchange(mRowsStale, false)) BuildRows();
}

void CListBox::BuildRows() {
  mRowsStale = mRowsHeld;
  if (mRowsHeld) return;
  const std::span<const std::u16string> Options = ListShownOptions(GetOptions());

  ResizeRows(Options.size());
  for (size_t Index = 0; Index < Options.size(); ++Index) FillRow(*mRows[Index], Options[Index]);
  SetHighlight(mHighlightIndex, mHighlightLit);
  FitToRows();
}

void CListBox::ResizeRows(size_t Count) {
  for (; mRows.size() > Count; mRows.pop_back()) mRows.back()->GetView()->RemoveFromParent();
  while (mRows.size() < Count) {
    CListRow* Row = Create<CListRow>(mRowsView, mRowsView->GetWidth());
    Row->SetValueType(VALUE_TEXT);
    Row->SetActionBinder(
        [List = Weak<CListBox>(this)](size_t Index) {
          if (List) List->OnRowActivated(Index);
        },
        mRows.size());
    mRows.push_back(Row);
  }
}

void CListBox::FillRow(CListRow& Row, std::u16string_view Option) const {
  for (const Look Which : AllLooks) {
    Row.TextColour[Which] = FirstSet(mRowTextColour[Which], TextColour[Which]);
    Row.BackgroundColour[Which] = FirstSet(mRowBackground[Which], BackgroundColour[Which]);
  }
  // The highlight has to show under the pointer too.
  Row.BackgroundColour.HoverFocus = FirstSet(Row.BackgroundColour.HoverFocus, Row.BackgroundColour.Focus);
  if (const auto Tag = ParseColourTag(Option)) {
    Row.TextColour.Normal = Tag->TextColour;
    Row.BackgroundColour.Normal = Tag->SecondColour;
    Option = Tag->Text;
  }

  ApplyFont(Row.Text);
  Row.Text->Columns = mRowColumns;
  Row.Text->GetView()->SetX(ScaleX(Theme::RowTextInset));
  // The scroll thumb is painted beneath the rows.
  const int32_t ThumbRoom = mRows.size() > MaxVisibleRows ? Theme::ScrollThumbInset + SideMargin : 0;
  Row.GetView()->SetWidth(std::max(0, mRowsView->GetWidth() - ThumbRoom));
  Row.SetValue(Option);
  Row.RefreshVisualState();
}

void CListBox::FitToRows() {
  int32_t Height = 0;
  for (const CListRow* Row : std::span(mRows).first(CountVisibleRows())) Height += Row->GetView()->GetHeight();
  if (mFitsRows && Height > 0) GetView()->SetHeight(Height + ExtraHeight + 2 * GetInsetY());

  // A list that has become shorter must not stay scrolled beyond its end.
  mRowsView->FitToChildren();
  const int32_t Lowest = std::min(0, mScrollBar->GetView()->GetHeight() - mRowsView->GetHeight());
  if (mRowsView->GetY() >= Lowest) return;
  StopScrolling();
  mRowsView->SetY(Lowest);
}

void CListBox::SetValue(ControlValue Value) {
  CControl::SetValue(std::move(Value));
  if (!GetValue() || GetValueType() != VALUE_OPTION) return;
  mSelectedIndex = GetValue().Number();
  if (mSelectedIndex < CountVisibleRows()) SetHighlight(mSelectedIndex, mHighlightLit);
}

void CListBox::SetHighlight(size_t Index, bool Lit) {
  if (mRowsStale) {
    mHighlightIndex = ClampToRows(Index);
    mHighlightLit = Lit;
    return;
  }
  if (mHighlightIndex < mRows.size()) mRows[mHighlightIndex]->SetHighlighted(false);
  mHighlightIndex = ClampToRows(Index);
  mHighlightLit = Lit;
  if (!mRows.empty()) mRows[mHighlightIndex]->SetHighlighted(Lit);
}

void CListBox::MoveHighlight(size_t Index) {
  SetHighlight(Index, true);
  if (mRows.empty() || mRowsStale) return;
  mScrollBar->StopFling();
  Reveal(mRowsView, mRows[mHighlightIndex]->GetView(), ExtraHeight / 2, Orientation::Vertical);
}

void CListBox::HighlightSelection() {
  SetHighlight(mSelectedIndex, true);
  if (mRows.empty() || mRowsStale) return;
  mScrollBar->StopFling();
  const CView* Row = mRows[mHighlightIndex]->GetView();
  const CView* Viewport = mScrollBar->GetView();
  PlaceIntoView(mRowsView, Row, Viewport, 0, ScrollEdge::Trailing);
  if (mRowsView->GetY() > 0) mRowsView->SetY(0);
}

bool CListBox::OnKey(InputAction Action) {
  if (Action == InputAction::Tab || !IsEnabled()) return CControl::OnKey(Action);
  switch (Action) {
    case InputAction::Up: MoveHighlight(mHighlightIndex - (mHighlightIndex > 0)); break;
    case InputAction::Down: MoveHighlight(mHighlightIndex + 1); break;
    case InputAction::Home: MoveHighlight(0); break;
    case InputAction::End: MoveHighlight(mRows.size()); break;
    case InputAction::PageUp: PageUp(); break;
    case InputAction::PageDown: PageDown(); break;
    case InputAction::Plus: StepSelection(Direction::Forward); break;
    case InputAction::Minus: StepSelection(Direction::Backward); break;
    case InputAction::Enter: OnRowActivated(mHighlightIndex); break;
    case InputAction::Escape: Cancel(); break;
    default: return false;
  }
  return true;
}

// Both go a whole page beyond the first row that is out of sight.
void CListBox::PageUp() {
  for (size_t Index = std::min(mHighlightIndex + 1, mRows.size()); Index-- > 0;) {
    if (mRows[Index]->GetView()->GetBounds().Top >= ContentView->GetBounds().Top) continue;
    return MoveHighlight(Index - std::min(Index, CountVisibleRows() - 1));
  }
}

void CListBox::PageDown() {
  for (size_t Index = mHighlightIndex; Index < mRows.size(); ++Index) {
    if (mRows[Index]->GetView()->GetBounds().Bottom <= ContentView->GetBounds().Bottom) continue;
    return MoveHighlight(Index + CountVisibleRows() - 1);
  }
}

// Works in the list of a closed drop-down too, which is not interactive.
void CListBox::StepSelection(Direction Way) {
  const size_t Count = CountOptions();
  if (Count == 0) return;
  mSelectedIndex = (mHighlightIndex + (Way == Direction::Forward ? 1 : Count - 1)) % Count;
  MoveHighlight(mSelectedIndex);
  Report(CONTROL_EVENT_ACTIVATE, mSelectedIndex);
}

void CListBox::Cancel() {
  HighlightSelection();
  if (GetView()->IsInteractive()) Report(CONTROL_EVENT_CANCEL);
}

void CListBox::OnRowActivated(size_t Index) {
  if (Index < mRows.size() && IsEnabled() && GetView()->IsInteractive()) Report(CONTROL_EVENT_ACTIVATE, Index);
}

void CListBox::OnPointerUpElsewhere(const PointerEvent& Event) {
  // The list has the focus, but a press goes to one of its rows.
  const bool Outside = !Event.Hit || !Event.Hit->IsInside(GetView());
  if (Outside && mCancelOnOutsideRelease && GetView()->IsInteractive()) Report(CONTROL_EVENT_CANCEL);
}

void CListBox::OnFocusGained() {
  CControl::OnFocusGained();
  SetHighlight(mHighlightIndex, true);
}

void CListBox::OnFocusLost() {
  CControl::OnFocusLost();
  SetHighlight(mHighlightIndex, false);
}
