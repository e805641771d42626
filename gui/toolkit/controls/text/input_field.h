// The base of the controls that are typed into: how many characters they take, and their on-screen keyboard.
#pragma once

#include "gui/toolkit/controls/text/text_control.h"

class CInputField : public CTextControl {
 public:
  explicit CInputField(CView* Parent);

  void ApplyProperties(const PropertyList& Properties) override;
  void OnPointerUpElsewhere(const PointerEvent& Event) override;

 protected:
  // Those of the format; for a number, what its limits take to write. Without a format nothing can be typed.
  LENGTH_RANGE GetLengthLimits() const;
  DisplayBase GetDisplayBase() const;
  std::optional<std::u16string> FormatValue(const ControlValue& Value) const;
  // As the value of the field shows it, padded as its range asks.
  std::u16string FormatNumber(uint64_t Bits) const;
  // Sizes the field around its text, in each direction that the text fits.
  void FitToText();
};
