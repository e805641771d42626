// A wrapped, aligned block of text: the body of a message box, and the subtitles and help texts of the setup pages.
#pragma once

#include <string>

#include "tui/core/object.h"
#include "tui/screen/drawing.h"

class TuiTextArea : public TuiControl {
 public:
  // Shows a subtitle statement.
  EFI_STATUS Initialize(const CONTROL_RECORD& Control) override;

  // An HII string is fetched again for every Draw, so it follows the language and its driver's updates.
  void SetText(EFI_HII_HANDLE HiiHandle, EFI_STRING_ID StringId);
  void SetText(std::u16string_view Text);
  void SetAlignment(TextAlignment Alignment) { mAlignment = Alignment; }

  // Lines beyond Height are left out; in the item-help frame the help keys scroll to them.
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(TUI_ACTION& Action) override;
  int GetControlHeight(const TUI_FRAME_LAYOUT& Frame) override;

  int CountLines(int Columns) const;

 private:
  std::u16string Text() const;

  EFI_HII_HANDLE mHiiHandle = nullptr;
  EFI_STRING_ID mStringId = 0;  // 0: the text is mText.
  std::u16string mText;
  TextAlignment mAlignment = TextAlignment::Left;
  int mScrollOffset = 0;
  RefreshCountdown mRefresh;
};
