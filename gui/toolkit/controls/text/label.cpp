#include "gui/toolkit/controls/text/label.h"

#include "gui/toolkit/render/screen.h"
#include "gui/toolkit/values/value_converter.h"

namespace {

// What a label wraps its text to until it is given a width.
constexpr int32_t DefaultTextWidth = 300;

}  // namespace

CLabel::CLabel(CView* Parent) : CTextControl(Parent) {
  Text->VerticalAlignment = Alignment::Start;
  Text->GetView()->SetFitHeight(true);
  Text->GetView()->SetWidth(DefaultTextWidth);
}

void CLabel::ApplyProperties(const PropertyList& Properties) {
  CView* TextView = Text->GetView();
  TextView->SetFitHeight(Properties.Get(Prop::FitHeight).value_or(GetView()->GetFitHeight()));
  TextView->SetFitWidth(Properties.Get(Prop::FitWidth).value_or(GetView()->GetFitWidth()));
  CTextControl::ApplyProperties(Properties);
  AlignTextVertically(Properties);
  Properties.Read(Prop::AlignX, Text->HorizontalAlignment);
  Properties.Read(Prop::MinHeight, mMinHeight);
  if (!TextView->GetFitHeight()) mMinHeight = GetView()->GetHeight();
  if (GetView()->GetWidth() == 0) TextView->SetWidth(DefaultTextWidth);
}

void CLabel::SetValue(ControlValue Value) {
  CControl::SetValue(std::move(Value));
  if (const auto Shown = CValueConverter::ValueToText(GetValue(), GetValueType())) Text->SetText(*Shown);
  if (Text->GetView()->GetFitHeight()) FitHeightToText();
  if (Text->GetView()->GetFitWidth()) {
    GetView()->SetWidth(Text->GetText().empty() ? 0 : Text->GetView()->GetWidth() + 2 * GetInsetX());
  }
}

void CLabel::FitHeightToText() {
  CView* TextView = Text->GetView();
  const int32_t Needed = TextView->GetHeight() + 2 * GetInsetY();
  const int32_t Height = Text->GetText().empty() ? 0 : std::max(Needed, mMinHeight);
  if (Height != GetView()->GetHeight()) GetView()->SetHeight(Height);

  const int32_t Spare = std::max(0, Height - Needed);
  if (Text->VerticalAlignment == Alignment::Centre) TextView->SetY(Spare / 2);
  if (Text->VerticalAlignment == Alignment::End) TextView->SetY(Spare);
}

void CLabel::RefreshVisualState() {
  ShowTextColour(Text, GetLook());
  ShowBackground(GetLook());
}

void CLabel::OnClick(const PointerEvent&) {
  if (!IsEnabled()) return;
  RefreshVisualState();
  Report(CONTROL_EVENT_CLICK);
}

// A row that is too long for the list wraps between words, so that a name such as "TPM_RH_OWNER YES" does not break
// inside one. A word that is wider than the row, as whole sentences are in Chinese and Japanese, still breaks anywhere.
CListRow::CListRow(CView* Parent, int32_t Width) : CLabel(Parent) {
  Text->VerticalAlignment = Alignment::Centre;
  Text->RightInset = ScaleX(Theme::RowTextInset);
  GetView()->SetSize(Width, 0);
  GetView()->SetInteractive(true);
}

void CListRow::SetActionBinder(CActionBinder Binder, size_t Index) {
  mActionBinder = std::move(Binder);
  mRowIndex = Index;
}

void CListRow::SetHighlighted(bool On) {
  mFocused = On;
  RefreshVisualState();
}

void CListRow::ApplyProperties(const PropertyList& Properties) {
  CLabel::ApplyProperties(Properties);
  Text->GetView()->SetFitHeight(true);
  if (const CView* Parent = GetView()->GetParent()) Text->GetView()->SetWidth(Parent->GetWidth());
}

void CListRow::Activate() {
  // The list may remove this row, or bind it anew, while it is being told.
  const CActionBinder Binder = mActionBinder;
  if (Binder) Binder(mRowIndex);
}

CListRowButton::CListRowButton(CView* Parent) : CListRow(Parent, Parent->GetWidth()) {
  SetActionBinder(
      [this](size_t) {
        if (IsEnabled()) SendActivateEvent();
      },
      0);
}

bool CListRowButton::OnKey(InputAction Action) { return Action != InputAction::Tab && ActivateOnEnter(Action); }
