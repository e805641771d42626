#include "tui/dialogs/message_box.h"

#include <algorithm>

#include "engine/state.h"
#include "engine/strings/strings.h"
#include "platform/uefi/text/print.h"
#include "resources/string_ids.h"
#include "tui/screen/text_layout.h"

namespace {

constexpr int MaxBoxWidth = 45;
constexpr int MaxLabelColumns = 10;
constexpr int MessagePadding = 4;  // Columns around the widest line, and rows around the message.
constexpr int FrameColumns = 2;    // The message runs from frame to frame.
constexpr int FooterPadding = 8;
constexpr int FooterDecoration = 5;  // The frame and "...".
constexpr int ButtonRows = 2;        // The separator and the buttons.
constexpr int Complete = 100;

uint8_t AttributeOfStyle(uint32_t Style) {
  switch (static_cast<uint8_t>(Style)) {
    case MessageBoxStyle::Notice: return TextColor::Blue | TextColor::OnLightGray;
    case MessageBoxStyle::Success: return TextColor::White | TextColor::OnGreen;
    case MessageBoxStyle::Error:
    case MessageBoxStyle::Critical: return TextColor::White | TextColor::OnRed;
    case MessageBoxStyle::Muted:
    case MessageBoxStyle::MutedAlternate: return TextColor::White | TextColor::OnLightGray;
    default: return TextColor::White | TextColor::OnBlue;
  }
}

std::u16string GetTitleText(EFI_STRING_ID TitleId) {
  if (TitleId == 0) return {};
  const auto Title = GetHiiString(TitleId);
  return Title.empty() ? u" " : Title;
}

std::u16string GetLabel(EFI_STRING_ID Id, int Room = MaxLabelColumns) {
  return CutToColumns(GetHiiString(Id), std::min(Room, MaxLabelColumns));
}

// Every block stands for the same whole number of percent, so the bar may be shorter than the room until it is full.
int CountProgressBlocks(int Percent, int Room) {
  if (Percent == Complete) return Room;
  int Blocks = std::clamp(Room, 1, Complete);
  while (Complete % Blocks > 2) --Blocks;
  const int Step = Complete / Blocks;
  return std::min((Percent + Step - 1) / Step, Room);
}

}  // namespace

TuiMessageBox::~TuiMessageBox() {
  if (gPostStatus == PostStatus::GraphicalSetup) RestoreTextScreen(std::move(mSavedScreen));
}

void TuiMessageBox::Initialize(const MESSAGE_BOX_DATA& Record) {
  Initialize(GetTitleText(Record.TitleId), GetHiiString(Record.HiiHandle, Record.MessageId));
}

void TuiMessageBox::Initialize(std::u16string_view NewTitle, std::u16string_view Message) {
  Foreground = AttributeOfStyle(Style) & TextColor::ForegroundMask;
  Background = AttributeOfStyle(Style) & TextColor::BackgroundMask;
  Title = NewTitle;
  mTextArea.SetText(Message);
  mTextArea.SetAttributes(Foreground, Background);

  Width = std::max(GetWidestLineColumns(Message), GetTextColumns(Title)) + MessagePadding;
  if (GetTextColumns(Footer) > Width) Width = GetTextColumns(Footer) + FooterPadding;
  Width = std::min(Width, MaxBoxWidth);
  FitHeight();

  if (gPostStatus == PostStatus::GraphicalSetup) mSavedScreen = SaveTextScreen();
  if (gPostStatus == PostStatus::Booting) {
    ClearGraphicsScreen();
    ClearTextScreen();
  }
}

void TuiMessageBox::SetMessageBoxType(uint8_t BoxType) {
  mBoxType = BoxType;
  while (Width < MaxBoxWidth && !ButtonsFit()) ++Width;
  FitHeight();
}

uint8_t TuiMessageBox::ButtonType() const {
  const uint8_t Type = mBoxType & MessageBoxType::ButtonMask;
  return Type == MessageBoxType::Options && OptionIds.empty() ? MessageBoxType::Ok : Type;
}

std::vector<TuiMessageBox::Button> TuiMessageBox::LayOutButtons() const {
  const auto Pair = [Third = Width / 3](EFI_STRING_ID First, EFI_STRING_ID Second) {
    return std::vector<Button>{{GetLabel(First), Third - 2}, {GetLabel(Second), 2 * Third - 2}};
  };
  switch (ButtonType()) {
    case MessageBoxType::NoButtons:
    case MessageBoxType::Progress: return {};
    case MessageBoxType::OkCancel: return Pair(Str::Ok, Str::Cancel);
    case MessageBoxType::YesNo: return Pair(Str::Yes, Str::No);
    case MessageBoxType::Options: break;
    default: return {{GetLabel(Str::Ok), Width / 2}};
  }

  std::vector<Button> Buttons;
  const int Slot = Width / static_cast<int>(OptionIds.size());
  for (const EFI_STRING_ID Id : OptionIds) {
    if (Id == InvalidStringId) break;
    auto Label = GetLabel(Id, Slot);
    const int Offset = static_cast<int>(Buttons.size()) * Slot + (Slot - GetTextColumns(Label)) / 2;
    Buttons.push_back({std::move(Label), std::max(Offset, 1)});
  }
  return Buttons;
}

// Each button has a blank on both sides, inside the frame. A label that its slot cut short fills the slot, and so
// does not fit either. A box sized to a short message can be too narrow for its buttons, and only then does it grow.
bool TuiMessageBox::ButtonsFit() const {
  int FirstFree = 1;
  for (const auto& [Label, Offset] : LayOutButtons()) {
    if (Offset <= FirstFree) return false;
    FirstFree = Offset + GetTextColumns(Label);
  }
  return FirstFree < Width - 1;
}

// A message too long for the screen loses its end, never the buttons.
void TuiMessageBox::FitHeight() {
  const int OtherRows = MessagePadding + (ButtonType() == MessageBoxType::NoButtons ? 0 : ButtonRows);
  Height = std::min(mTextArea.CountLines(Width - FrameColumns) + OtherRows, gScreenRows - 1);
  mTextArea.SetDimensions(Width - FrameColumns, Height - OtherRows + 1);
}

EFI_STATUS TuiMessageBox::Draw() {
  TuiPopup::Draw();
  if (ButtonType() != MessageBoxType::NoButtons) {
    DrawTextRule(Left, Top + Height - 3, Width, Glyph::LeftTee, Glyph::RightTee);
    ButtonType() == MessageBoxType::Progress ? DrawProgress() : DrawButtons();
  }

  const auto Alignment = static_cast<TextAlignment>(mBoxType >> MessageBoxType::AlignmentShift);
  mTextArea.SetAlignment(Alignment <= TextAlignment::Right ? Alignment : TextAlignment::Center);
  mTextArea.SetPosition(Left + FrameColumns / 2, Top + 2);
  mTextArea.Draw();
  if (ButtonType() == MessageBoxType::NoButtons && !Footer.empty()) DrawFooter();

  MarkTextRowsDirty(Top, Top + Height);
  FlushTextScreen();
  return EFI_SUCCESS;
}

void TuiMessageBox::DrawButtons() {
  const bool OneButton = ButtonType() < MessageBoxType::OkCancel || ButtonType() > MessageBoxType::Options;
  uint8_t Index = 0;
  for (const auto& [Label, Offset] : LayOutButtons()) {
    const bool Highlighted = OneButton || Index++ == mSelected;
    DrawTextString(Left + Offset, Top + Height - 2, Label, Highlighted ? TextColor::Highlight : Attribute());
  }
}

void TuiMessageBox::DrawProgress() {
  Percent = std::min<size_t>(Percent, Complete);
  const int Blocks = CountProgressBlocks(static_cast<int>(Percent), Width - 2);
  DrawTextRun(Left + 1, Top + Height - 2, Blocks, Glyph::FullBlock, Background | TextColor::Cyan);
  DrawAlignedText(Left, Left + Width, Top + Height - 3, TextAlignment::Center, Format(u"%d%%", Percent), Attribute());
  DrawAlignedText(Left + 1, Left + Width - 1, Top + Height - 1, TextAlignment::Center, Footer, Attribute());
}

void TuiMessageBox::DrawFooter() {
  const auto Framed = u' ' + Ellipsize(Footer, Width - 2, Width - FooterDecoration) + u' ';
  DrawAlignedText(0, gScreenColumns, Top + Height - 1, TextAlignment::Center, Framed, TextColor::Keep);
}

EFI_STATUS TuiMessageBox::HandleAction(TUI_ACTION& Action) {
  if (!Action.IsKey()) return EFI_UNSUPPORTED;

  size_t Choices = ButtonType() == MessageBoxType::Ok ? 1 : 2;
  if (ButtonType() == MessageBoxType::Options) Choices = OptionIds.size();

  switch (Action.Meaning()) {
    case InputAction::Left:
      if (mSelected > 0) --mSelected;
      return Draw();
    case InputAction::Right:
      if (mSelected + 1u < Choices) ++mSelected;
      return Draw();
    case InputAction::Enter:
      if (ButtonType() != MessageBoxType::NoButtons) Report(TuiReport::Selection{mSelected});
      break;
    case InputAction::Escape:
      mSelected = EscapeChoice;
      Report(TuiReport::Selection{mSelected});
      Action.ClearAction();
      break;
    default: break;
  }
  return EFI_SUCCESS;
}

void OnMessageBoxChoice(std::optional<uint8_t>& Choice, const TUI_CALLBACK_DATA& Data) {
  if (const auto* Chosen = std::get_if<TuiReport::Selection>(&Data)) Choice = static_cast<uint8_t>(Chosen->Index);
}

uint8_t RunTextMessageBox(TuiMessageBox& Box) {
  std::optional<uint8_t> Choice;
  Box.SetCallback([&Choice](const TUI_CALLBACK_DATA& Data) { OnMessageBoxChoice(Choice, Data); });

  const SharedActionReader Reader;
  while (!Choice) {
    Box.Draw();
    if (Reader->ReadNextAction()) Box.HandleAction(*Reader);
  }
  Box.SetCallback({});
  return *Choice;
}

uint8_t ShowTextMessageBox(std::u16string_view Title, std::u16string_view Message, uint8_t BoxType) {
  TuiMessageBox Box;
  Box.Initialize(Title, Message);
  Box.SetMessageBoxType(BoxType);
  return RunTextMessageBox(Box);
}

uint8_t ShowTextMessageBox(const MESSAGE_BOX_DATA& Record, uint8_t BoxType) {
  return ShowTextMessageBox(GetTitleText(Record.TitleId), GetHiiString(Record.HiiHandle, Record.MessageId), BoxType);
}

uint8_t ShowTextMessageBox(EFI_STRING_ID TitleId, EFI_STRING_ID MessageId, uint8_t BoxType) {
  return ShowTextMessageBox(GetTitleText(TitleId), GetHiiString(MessageId), BoxType);
}
