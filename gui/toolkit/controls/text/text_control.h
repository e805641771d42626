// The base of the controls that show one text, which fills their content view unless it is sized to fit.
#pragma once

#include "gui/toolkit/controls/control.h"
#include "gui/toolkit/text/text_element.h"

class CTextControl : public CReactiveControl {
 public:
  explicit CTextControl(CView* Parent);

  CView* GetContentView() const override { return Text->GetView(); }
  void ApplyProperties(const PropertyList& Properties) override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

  CTextElement* const Text;

 protected:
  // Reads `Prop::AlignY`, which an input field does not have.
  void AlignTextVertically(const PropertyList& Properties);
  // Reads `Prop::TextX`.
  void IndentText(const PropertyList& Properties);
};
