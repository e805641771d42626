// The text-mode message box: a message above nothing, a row of buttons or a progress bar.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/protocols/message_box_data.h"
#include "platform/protocols/post_manager.h"
#include "tui/dialogs/popup.h"
#include "tui/dialogs/text_area.h"

// Set the public fields, Initialize, then SetMessageBoxType. Reports a Selection on Enter and on ESC.
class TuiMessageBox : public TuiPopup {
 public:
  // What ESC chooses, however many buttons there are.
  static constexpr uint8_t EscapeChoice = 1;

  // Puts the screen back only if the graphical setup is running.
  ~TuiMessageBox() override;

  using TuiPopup::Initialize;
  void Initialize(std::u16string_view NewTitle, std::u16string_view Message);
  void Initialize(const MESSAGE_BOX_DATA& Record);
  void SetMessageBoxType(uint8_t BoxType);

  // Replaces the message. The box keeps its size.
  void SetMessage(std::u16string_view Message) { mTextArea.SetText(Message); }

  // Also flushes.
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(TUI_ACTION& Action) override;

  uint32_t Style = MessageBoxStyle::Normal;
  std::u16string Footer;                 // On the bottom frame line of a box without buttons, or with a progress bar.
  std::vector<EFI_STRING_ID> OptionIds;  // The buttons of an options box, from our own strings.
  size_t Percent = 0;

 private:
  struct Button {
    std::u16string Label;
    int Offset;  // From the box's left edge.
  };

  uint8_t ButtonType() const;
  std::vector<Button> LayOutButtons() const;
  bool ButtonsFit() const;
  void FitHeight();
  void DrawButtons();
  void DrawProgress();
  void DrawFooter();

  SavedTextScreen mSavedScreen;
  TuiTextArea mTextArea;
  uint8_t mBoxType = MessageBoxType::NoButtons;
  uint8_t mSelected = 0;
};

// The box's report of a button, kept for the loop that runs it.
void OnMessageBoxChoice(std::optional<uint8_t>& Choice, const TUI_CALLBACK_DATA& Data);

// Runs the box until Enter or ESC, and returns the index of the chosen button.
uint8_t RunTextMessageBox(TuiMessageBox& Box);

uint8_t ShowTextMessageBox(const MESSAGE_BOX_DATA& Record, uint8_t BoxType);
uint8_t ShowTextMessageBox(std::u16string_view Title, std::u16string_view Message, uint8_t BoxType);

// The same from two of our own strings.
uint8_t ShowTextMessageBox(EFI_STRING_ID TitleId, EFI_STRING_ID MessageId, uint8_t BoxType);
