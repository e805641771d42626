#include "gui/toolkit/text/tooltip.h"

#include "gui/toolkit/render/screen.h"

namespace {

constexpr int32_t InitialSize = 100;
constexpr int32_t InitialLabelWidth = 300;
constexpr int32_t Padding = Theme::TooltipPadding;

}  // namespace

CTooltip::CTooltip(CView* Parent) : CElement(Parent), mLabel(Create<CTextElement>(GetView())) {
  GetView()->SetVisible(false);
  GetView()->SetSize(InitialSize, InitialSize);
  GetView()->SetBackgroundColour(Theme::TooltipBackground);

  mLabel->FontSize = ScaleY(Theme::TooltipFontSize);
  CView* Label = mLabel->GetView();
  Label->SetForegroundColour(Theme::TooltipText);
  Label->SetFitHeight(true);
  Label->SetPosition(Padding, Padding);
  Label->SetWidth(InitialLabelWidth);
}

void CTooltip::SetText(std::u16string_view Text) {
  mLabel->SetText(Text);
  const CView* Label = mLabel->GetView();
  GetView()->SetSize(Label->GetWidth() + 2 * Padding, Label->GetHeight() + 2 * Padding);
}

void CTooltip::OnWidthChanged() { mLabel->GetView()->SetWidth(GetView()->GetWidth() - 2 * Padding); }
