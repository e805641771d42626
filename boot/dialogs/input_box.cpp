#include <algorithm>
#include <deque>

#include "boot/dialogs/post_dialogs.h"
#include "boot/logo/boot_graphics_table.h"
#include "boot/post/display_override.h"
#include "engine/strings/strings.h"
#include "platform/uefi/text/print.h"
#include "tui/dialogs/popup_edit.h"
#include "tui/screen/drawing.h"
#include "tui/screen/text_layout.h"

namespace {

constexpr int FrameSize = 2;
constexpr int FieldPadding = 12;
constexpr int TitlePadding = 8;
constexpr int PromptIndent = 6;
constexpr int PromptGap = 2;

/// One row of the box: the prompt, then the text between brackets. Left is the opening bracket's column.
class InputField : public TuiPopupEdit {
 public:
  InputField(EFI_HII_HANDLE Strings, const INPUT_BOX_ITEM& Item) {
    SetText({Item.Text, std::find(Item.Text, Item.Text + Item.MaxLength, u'\0')});
    SetMasked(Item.Masked);
    Initialize(GetHiiString(Strings, Item.PromptId), Item.MaxLength);
  }

  int PromptColumns() const { return GetTextColumns(Title); }
  int Room() const { return static_cast<int>(MaxLength()); }

  EFI_STATUS Draw() override {
    const uint8_t PromptColors = Focused ? TextColor::Highlight : Attribute();
    DrawTextString(Left - PromptGap - PromptColumns(), Top, Title, PromptColors);
    DrawTextString(Left, Top, u"[", Attribute());
    DrawTextRun(Left + 1, Top, Room(), u' ', TextColors());
    DrawTextString(Left + 1, Top, CutToColumns(ShownText(), Room()), TextColors());
    DrawTextString(Left + 1 + Room(), Top, u"]", Attribute());
    return EFI_SUCCESS;
  }

  // Wide characters may take the text past the field, and then its end is not on the screen.
  void PlaceCursor() const {
    auto* Console = gST->ConOut;
    const int Columns = GetTextColumns(ShownText());
    Console->SetAttribute(Console, Attribute());
    Console->SetCursorPosition(Console, Left + 1 + std::min(Columns, Room()), Top);
    Console->EnableCursor(Console, Columns <= Room());
  }

 private:
  uint8_t TextColors() const { return Focused ? TextColor::Highlight : Attribute(); }
};

bool IsDigit(char16_t Character) { return Character >= u'0' && Character <= u'9'; }

bool IsLetter(char16_t Character) {
  return (Character >= u'A' && Character <= u'Z') || (Character >= u'a' && Character <= u'z');
}

class InputBox {
 public:
  InputBox(EFI_HII_HANDLE Strings, EFI_STRING_ID TitleId, std::span<INPUT_BOX_ITEM> Items, INPUT_BOX_VALIDATE Validate)
      : mItems{Items}, mValidate{Validate} {
    mFrame.UseSchemeColors();
    if (TitleId != InvalidStringId) mFrame.Title = GetHiiString(Strings, TitleId);
    for (const INPUT_BOX_ITEM& Item : Items) mFields.emplace_back(Strings, Item);
  }

  /// False when the box is too large for the screen.
  bool LayOut() {
    int Prompts = 0, Room = 0;
    for (const InputField& Field : mFields) {
      Prompts = std::max(Prompts, Field.PromptColumns());
      Room = std::max(Room, Field.Room());
    }
    int Width = Prompts + Room + FieldPadding;
    mFieldColumn = Prompts + PromptIndent;
    if (GetTextColumns(mFrame.Title) > Width) {
      Width = GetTextColumns(mFrame.Title) + TitlePadding;
      mFieldColumn = Prompts + (Width - Room - Prompts - PromptGap) / 2;
    }
    mFrame.SetDimensions(Width, static_cast<int>(mFields.size()) + FrameSize);
    return mFrame.Width <= gScreenColumns - FrameSize && mFrame.Height <= gScreenRows - FrameSize;
  }

  /// True when the user accepted the last field.
  bool RunInputBoxLoop() {
    const SharedActionReader Reader;
    while (!mAccepted) {
      Draw();
      while (!Reader->ReadNextAction() || !Reader->IsKey()) continue;
      HandleKey(*Reader);
    }
    return *mAccepted;
  }

  void StoreTexts() const {
    for (size_t Index = 0; Index < mItems.size(); ++Index)
      CopyTerminated({mItems[Index].Text, mItems[Index].MaxLength + size_t{1}}, mFields[Index].Text());
  }

 private:
  void Draw() {
    mFrame.Draw();
    for (size_t Index = 0; Index < mFields.size(); ++Index) {
      InputField& Field = mFields[Index];
      Field.SetPosition(mFrame.Left + mFieldColumn, mFrame.Top + 1 + static_cast<int>(Index));
      Field.SetFocus(Index == mFocus);
      Field.Draw();
    }
    MarkTextRowsDirty(mFrame.Top, mFrame.Top + mFrame.Height);
    FlushTextScreen();
    mFields[mFocus].PlaceCursor();
  }

  void HandleKey(TUI_ACTION& Action) {
    const size_t Last = mFields.size() - 1;
    switch (Action.Meaning()) {
      case InputAction::Up: mFocus -= mFocus > 0; break;
      case InputAction::Enter:
        if (mFocus == Last) mAccepted = true;
        [[fallthrough]];
      case InputAction::Down:
      case InputAction::Tab: mFocus += mFocus < Last; break;
      case InputAction::Home: mFocus = 0; break;
      case InputAction::End: mFocus = Last; break;
      case InputAction::Escape: mAccepted = false; break;
      case InputAction::None:
      case InputAction::Backspace: mFields[mFocus].HandleAction(Action); break;
      default:
        if (!Action.Key.UnicodeChar || FieldTakes(Action.Key.UnicodeChar)) mFields[mFocus].HandleAction(Action);
    }
  }

  bool FieldTakes(char16_t Character) const {
    switch (mItems[mFocus].CharClass) {
      case InputCharClass::Digits: return IsDigit(Character);
      case InputCharClass::Letters: return IsLetter(Character);
      case InputCharClass::LettersAndDigits: return IsLetter(Character) || IsDigit(Character);
      case InputCharClass::Validated: return !mValidate || mValidate(mFocus, Character, mFields[mFocus].Text().c_str());
      default: return true;
    }
  }

  std::span<INPUT_BOX_ITEM> mItems;
  INPUT_BOX_VALIDATE mValidate;
  TuiPopup mFrame;
  std::deque<InputField> mFields;  ///< As they go, they put back the screen from before the box.
  int mFieldColumn = 0;
  size_t mFocus = 0;
  std::optional<bool> mAccepted;
};

EFI_STATUS RunInputBox(InputBox&& Box) {
  if (!Box.LayOut()) return EFI_UNSUPPORTED;
  MarkBootGraphicsNotDisplayed();
  if (!Box.RunInputBoxLoop()) return EFI_ABORTED;
  Box.StoreTexts();
  return EFI_SUCCESS;
}

}  // namespace

EFI_STATUS EFIAPI ShowPostInputBox(EFI_HII_HANDLE Strings, EFI_STRING_ID TitleId, INPUT_BOX_ITEM* Items, uint16_t Count,
                                   INPUT_BOX_VALIDATE Validate) {
  auto* Console = gST->ConOut;
  if (!Console) return EFI_NOT_READY;
  if (const auto* Override = LocatePostDisplayOverride())
    return Override->ShowInputBox(Strings, TitleId, Items, Count, Validate);
  if (!Strings || Count > gScreenRows) return EFI_UNSUPPORTED;
  const auto IsUnusable = [](const INPUT_BOX_ITEM& Item) { return !Item.Text || !Item.MaxLength; };
  if (!Items || !Count || std::any_of(Items, Items + Count, IsUnusable)) return EFI_INVALID_PARAMETER;

  const LoweredTpl Priority;
  const EFI_SIMPLE_TEXT_OUTPUT_MODE Before = *Console->Mode;
  const EFI_STATUS Status = RunInputBox(InputBox{Strings, TitleId, {Items, Count}, Validate});
  Console->SetAttribute(Console, Before.Attribute);
  Console->EnableCursor(Console, Before.CursorVisible);
  return Status;
}
