#include "gui/toolkit/controls/choices/drop_down_list.h"

#include "gui/toolkit/controls/choices/option_tags.h"
#include "gui/toolkit/layouts/layout.h"
#include "gui/toolkit/render/screen.h"
#include "resources/image_ids.h"

namespace {

constexpr int32_t GapBelow = 2;
constexpr int32_t GapAbove = 6;
constexpr int32_t DefaultInset = 5;
constexpr int32_t DefaultTextX = Theme::FieldTextInset - DefaultInset;

CView* FindControlAbove(const CView* View) {
  CView* Above = View ? View->GetParent() : nullptr;
  while (Above && !Above->GetElement()) Above = Above->GetParent();
  return Above;
}

}  // namespace

void CDropDownList::RaisedView::Raise(CView* View) {
  mView = View;
  if (!View) return;
  mFollower = View->GetNextSibling();
  View->BringToFront();
}

void CDropDownList::RaisedView::Lower() {
  CView* View = std::exchange(mView, nullptr);
  if (!View || !mFollower || !View->GetParent() || mFollower->GetParent() != View->GetParent()) return;
  std::vector<CView*> Followers;
  for (CView* Next = mFollower; Next && Next != View; Next = Next->GetNextSibling()) Followers.push_back(Next);
  for (CView* Follower : Followers) View->GetParent()->MoveChildToEnd(Follower);
}

CDropDownList::CDropDownList(CView* Parent)
    : CTextControl(Parent), Button(Create<CButton>(ContentView)), List(Create<CListBox>(GetView())) {
  SetInsets(ScaleX(DefaultInset), 0);
  ContentView->SetClipChildren(false);
  Text->MultiLine = false;
  Text->WordWrap = false;
  Text->GetView()->SetX(ScaleX(DefaultTextX));
  GetView()->SetPaintFill(true);
  ShowLock(nullptr);

  ListenTo(Button, this, &CDropDownList::OnButtonEvent);
  Button->Image = {Img::DropDownArrow, Img::DropDownArrowActive, Img::DropDownArrowDisabled, Img::DropDownArrowActive,
                   Img::DropDownArrowActive};
  Button->GetView()->SetSize(ScaleX(Theme::DropDownArrowSize), ScaleY(Theme::DropDownArrowSize));

  ListenTo(List, this, &CDropDownList::OnListEvent);
  List->FrameInset = 1;
  List->OutlineColour = Theme::Outline;
  List->OverlayColour = Theme::Panel;
  List->GetView()->SetPaintOutline(true);
  List->GetView()->SetPaintFill(true);
  List->HoldRows(true);
  ShowList(false);
}

CDropDownList::~CDropDownList() {
  if (mOpen) gUiSettled = true;
}

void CDropDownList::ApplyProperties(const PropertyList& Properties) {
  ApplyArrowStyle(Properties);
  CTextControl::ApplyProperties(Properties);
  AlignTextVertically(Properties);
  Properties.Read(Prop::TextRightInset, Text->RightInset);
  Properties.Read(Prop::AllowOpenUpward, mAllowOpenUpward);
  IndentText(Properties);
  List->ApplyRowStyle(Properties);
  mUnlockedTextColour = TextColour;
}

void CDropDownList::ApplyArrowStyle(const PropertyList& Properties) {
  if (const auto Picture = Properties.Get(Prop::Image)) Button->Image = {.Normal = *Picture};
  if (const auto Picture = Properties.Get(Prop::FocusImage)) Button->SetFocusImage(*Picture);
  if (const auto Picture = Properties.Get(Prop::HoverImage)) Button->SetHoverImage(*Picture);
  Properties.Apply(Prop::ArrowWidth, Button->GetView(), &CView::SetWidth);
  Properties.Apply(Prop::ArrowHeight, Button->GetView(), &CView::SetHeight);
}

void CDropDownList::OnWidthChanged() {
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): the text is sized below, beside the arrow.
  CControl::OnWidthChanged();
  CView* Arrow = Button->GetView();
  Arrow->SetX(ContentView->GetWidth() - GetInsetX() - Arrow->GetWidth());
  Text->GetView()->SetWidth(std::max(0, Arrow->GetX() - Text->GetView()->GetX()));
  // The list's frame lines up with the control's.
  const int32_t Overhang = FrameInset - List->FrameInset;
  List->GetView()->SetX(Overhang);
  List->GetView()->SetWidth(std::max(0, GetView()->GetWidth() - 2 * Overhang));
}

void CDropDownList::OnHeightChanged() {
  CTextControl::OnHeightChanged();
  Button->GetView()->SetY((ContentView->GetHeight() - Button->GetView()->GetHeight()) / 2);
}

void CDropDownList::SetValueType(VALUE_TYPE Type) {
  CControl::SetValueType(Type);
  List->SetValueType(Type);
}

void CDropDownList::SetValue(ControlValue Value) {
  const size_t Index = GetValueType() == VALUE_OPTION ? Value.Number() : 0;
  List->SetValue(Value);
  CControl::SetValue(std::move(Value));
  const OPTION_LIST* Options = List->GetOptions();
  if (!Options || Index >= Options->Options.size()) return;

  const auto Lock = FindLockTag(Options->Options);
  const bool Locked = Lock && Lock->Locked;
  if (Locked || mLocked) ShowLock(Locked ? &*Lock : nullptr);
  if (!Locked) ShowOption(*Options, Index);
  RefreshVisualState();
}

void CDropDownList::ShowOption(const OPTION_LIST& Options, size_t Index) {
  const std::u16string& Option = Options.Options[Index];
  const auto Tag = ParseColourTag(Option);
  if (!Tag || Tag->Text.empty()) return Text->SetText(Options.Title.value_or(Option));

  // These colours stay for the plain options that are chosen later.
  TextColour.Normal = TextColour.Focus = TextColour.Hover = TextColour.HoverFocus = Tag->TextColour;
  OverlayColours.Normal = OverlayColours.Focus = OverlayColours.HoverFocus = Tag->SecondColour;
  Text->SetText(Tag->Text);
}

void CDropDownList::ShowLock(const LockTag* Lock) {
  mLocked = Lock != nullptr;
  TextColour = mUnlockedTextColour;
  if (Lock) {
    TextColour.Normal = TextColour.Focus = TextColour.Hover = TextColour.HoverFocus = Lock->Colour;
    Text->SetText(Lock->Text);
  }
  GetView()->SetPaintGlow(!mLocked);
  GetView()->SetPaintOutline(!mLocked);
  UpdateArrow();
}

void CDropDownList::UpdateArrow() {
  Button->SetState(mLocked ? ITEM_STATE_HIDDEN : GetState());
  Button->GetView()->SetFocusable(false);
}

void CDropDownList::SetState(ITEM_STATE State) {
  if (State != ITEM_STATE_NORMAL) Close();
  CTextControl::SetState(State);
  UpdateArrow();
}

void CDropDownList::RefreshVisualState() {
  CControl::RefreshVisualState();
  Look Which = GetLook();
  if (Which == Look::HoverFocus && TextColour[Which] == 0) Which = Look::Hover;
  if (Which == Look::Hover && TextColour[Which] == 0 && mFocused) Which = Look::Focus;
  ShowTextColour(Text, TextColour[Which] != 0 ? Which : Look::Normal);
}

void CDropDownList::ShowList(bool Shown) {
  CView* View = List->GetView();
  View->SetVisible(Shown);
  View->SetInteractive(Shown);
  View->SetHitTarget(Shown);
}

void CDropDownList::Open() {
  if (mOpen) return;
  mOpen = true;
  gUiSettled = false;
  List->HoldRows(false);
  PlaceList();
  ShowList(true);
  List->HighlightSelection();
  // The list hangs over the rows that follow.
  mRaisedRow.Raise(FindControlAbove(GetView()));
  mRaisedSelf.Raise(GetView());
}

void CDropDownList::PlaceList() {
  const CView* View = GetView();
  const int32_t Height = List->GetView()->GetHeight();
  int32_t Y = View->GetHeight() + ScaleY(GapBelow);

  const CView* Page = FindControlAbove(FindControlAbove(View));
  if (mAllowOpenUpward && Page && View->GetAbsY() + Y + Height > Page->GetBounds().Bottom) {
    // With no room above either, it is better to cover the control than to lose the first rows.
    Y = std::max(-Height - ScaleY(GapAbove), View->OffsetYFrom(View->GetClipAncestor()));
  }
  List->GetView()->SetY(Y);
}

void CDropDownList::Close() {
  if (!mOpen) return;
  mOpen = false;
  gUiSettled = true;
  mRaisedSelf.Lower();
  mRaisedRow.Lower();
  ShowList(false);
  List->HoldRows(true);

  CView* Parent = GetView()->GetParent();
  if (Parent && Parent->GetLayout()) Parent->GetLayout()->ApplyOrder(Parent);
  GetView()->PostEventToAncestor(EVENT_REORDER);
  GetView()->PostEventToAncestor(EVENT_REFRESH);
}

bool CDropDownList::OnKey(InputAction Action) {
  if (mOpen) {
    if (Action != InputAction::Left && Action != InputAction::Right) return List->GetView()->OnKey(Action);
    Close();
    return true;
  }
  if (Action == InputAction::Enter) {
    if (IsEnabled()) Open();
    return true;
  }
  if (Action != InputAction::Plus && Action != InputAction::Minus) return CControl::OnKey(Action);
  if (!IsEnabled()) return true;
  List->HighlightSelection();
  return List->GetView()->OnKey(Action);
}

void CDropDownList::OnClick(const PointerEvent&) {
  if (IsEnabled()) mOpen ? Close() : Open();
}

void CDropDownList::OnButtonEvent(ControlEvent& Event) {
  if (Event.Code != CONTROL_EVENT_ACTIVATE) return;
  if (mOpen) return Close();
  MoveFocus(GetView());
  Open();
}

void CDropDownList::OnListEvent(ControlEvent& Event) {
  Close();
  if (Event.Code == CONTROL_EVENT_ACTIVATE) Report(Event);
}

void CDropDownList::OnPointerUpElsewhere(const PointerEvent& Event) {
  // The arrow and the rows answer their own clicks.
  if (!Event.Hit || !Event.Hit->IsInside(GetView())) Close();
}

void CDropDownList::OnFocusLost() {
  CTextControl::OnFocusLost();
  Close();
}
