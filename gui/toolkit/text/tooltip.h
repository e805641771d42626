// The hint box. It starts hidden; whoever needs it places and shows its view.
#pragma once

#include "gui/toolkit/text/text_element.h"

class CTooltip : public CElement {
 public:
  explicit CTooltip(CView* Parent);

  // Keeps the width and takes the height that the text needs.
  void SetText(std::u16string_view Text);

  void OnWidthChanged() override;

 private:
  CTextElement* const mLabel;
};
