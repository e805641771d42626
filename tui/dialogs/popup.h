// The centred window that every text-mode dialog is built on.
#pragma once

#include <string>

#include "tui/core/object.h"

// Left, Top, Width and Height describe the body. Draw centres it and marks no rows: subclasses mark theirs.
class TuiPopup : public TuiControl {
 public:
  EFI_STATUS Draw() override;
  EFI_STATUS SetFocus(bool HasFocus) override;

  // Takes the popup colours of the platform's scheme.
  void UseSchemeColors();

  std::u16string Title;      // Empty: none.
  std::u16string HelpText;   // Shown in the boxed layout only.
  bool Border = true;        // The plain layout's frame.
  bool BoxedLayout = false;  // A title box above the body and a help box below it, in place of the shadow.

 protected:
  static constexpr int TitleBoxRows = 2;

  // Draws the title or one help line.
  virtual void DrawPopupLine(std::u16string_view Text, int Row);

  int HelpBoxRows() const;

 private:
  void Center();
  void DrawPlain();
  void DrawBoxed();
};
