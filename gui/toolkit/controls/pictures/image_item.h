// A picture or a plain block of colour, with or without a short text on it.
#pragma once

#include "gui/toolkit/controls/pictures/picture_control.h"
#include "gui/toolkit/text/text_element.h"

// A hover picture is laid over the normal one, and stays there once it has been shown.
class CImageItem : public CPictureControl {
 public:
  using CPictureControl::CPictureControl;

  void ApplyProperties(const PropertyList& Properties) override;
  void RefreshVisualState() override;
};

class CLabeledImage : public CImageItem {
 public:
  explicit CLabeledImage(CView* Parent);

  void ApplyProperties(const PropertyList& Properties) override;
  // Shows the value's text.
  void SetValue(ControlValue Value) override;

  CTextElement* const Label;

 private:
  std::optional<int32_t> mLabelX;
  std::optional<int32_t> mLabelY;
};
