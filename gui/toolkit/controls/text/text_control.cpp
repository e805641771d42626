#include "gui/toolkit/controls/text/text_control.h"

#include "gui/toolkit/render/screen.h"

CTextControl::CTextControl(CView* Parent) : CReactiveControl(Parent), Text(Create<CTextElement>(ContentView)) {
  Text->FontSize = ScaleY(Theme::ControlFontSize);
  Text->GetView()->SetForegroundColour(TextColour.Normal);
}

void CTextControl::ApplyProperties(const PropertyList& Properties) {
  CControl::ApplyProperties(Properties);
  ApplyColumns(Properties, Text);
  ApplyFont(Text);
  ShowTextColour(Text, GetLook());
}

void CTextControl::AlignTextVertically(const PropertyList& Properties) {
  Properties.Read(Prop::AlignY, Text->VerticalAlignment);
}

void CTextControl::IndentText(const PropertyList& Properties) {
  Properties.Apply(Prop::TextX, Text->GetView(), &CView::SetX);
  OnWidthChanged();
}

void CTextControl::OnWidthChanged() {
  CControl::OnWidthChanged();
  CView* View = Text->GetView();
  if (!View->GetFitWidth()) View->SetWidth(std::max(0, ContentView->GetWidth() - View->GetX()));
}

void CTextControl::OnHeightChanged() {
  CControl::OnHeightChanged();
  if (!Text->GetView()->GetFitHeight()) Text->GetView()->SetHeight(ContentView->GetHeight());
}
