// The popup in which the user types a string or a password.
#pragma once

#include <optional>
#include <string>

#include "tui/dialogs/popup.h"
#include "tui/screen/text_screen.h"

// SetText, SetMasked, then Initialize. Reports TextEntered on Enter and Cancelled on ESC.
class TuiPopupEdit : public TuiPopup {
 public:
  // Wipes the text and puts the screen back.
  ~TuiPopupEdit() override;

  // Before Initialize the text is kept whole; from then on it is cut to MaxLength.
  void SetText(std::u16string_view Text);

  // A masked entry shows '*' for every character and takes printable ASCII only.
  void SetMasked(bool Masked) { mMasked = Masked; }

  // For a string or password question.
  EFI_STATUS Initialize(const CONTROL_RECORD& Control) override;
  void Initialize(std::u16string_view NewTitle, size_t MaxLength);

  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(TUI_ACTION& Action) override;

  // Puts the console's cursor where the last Draw left the end of the text. Call it after the flush.
  void ShowCursor() const;

  const std::u16string& Text() const { return mText; }
  std::u16string ShownText() const;
  size_t MaxLength() const { return mMaxLength; }
  int CursorColumn() const { return mCursorColumn; }
  int CursorRow() const { return mCursorRow; }

 protected:
  void DrawPopupLine(std::u16string_view Text, int Row) override;

 private:
  InputAction MeaningOf(const TUI_ACTION& Action) const;
  void Type(const TUI_ACTION& Action);
  void BeginChange();
  void Cancel();

  SavedTextScreen mSavedScreen;
  std::u16string mText;
  std::u16string mBackup;  // The text before the first change since the last Enter or ESC.
  size_t mMaxLength = std::u16string::npos;
  bool mMasked = false;
  int mCursorColumn = 0;
  int mCursorRow = 0;
};

// The popup's report of its end: accepted on Enter, not on ESC.
void EndPopupEditCallback(std::optional<bool>& Accepted, const TUI_CALLBACK_DATA& Data);

// Runs the popup until Enter (true; the text is in Edit.Text()) or ESC (false).
bool RunPopupEdit(TuiPopupEdit& Edit);
