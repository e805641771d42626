#include "tui/setup/page.h"

#include <algorithm>

#include "engine/questions/callbacks.h"
#include "engine/startup/setup_data.h"
#include "engine/strings/strings.h"
#include "resources/string_ids.h"
#include "tui/core/color_scheme.h"
#include "tui/setup/layout.h"
#include "tui/setup/upper_layers.h"

namespace {

struct FixedLabel {
  EFI_STRING_ID Prompt;
  EFI_STRING_ID Help;
};

// What the root page shows in place of its controls.
constexpr FixedLabel ExitLabels[] = {
    {Str::LoadFailSafeDefaults, Str::LoadFailSafeDefaultsHelp},
    {Str::LoadOptimizedDefaults, Str::LoadOptimizedDefaultsHelp},
    {Str::SaveAndExit, Str::SaveAndExitHelp},
    {Str::ExitWithoutSaving, Str::ExitWithoutSavingHelp},
    {Str::SaveAndReset, Str::SaveAndResetHelp},
    {Str::ResetWithoutSaving, Str::ResetWithoutSavingHelp},
};

// A control that is in no form.
CONTROL_RECORD MakeOwnControl(CONTROL_TYPE Type, uint16_t PageIndex, const FixedLabel& Texts = {}) {
  const EFI_IFR_STATEMENT Statement{{IfrOp::Subtitle, sizeof(EFI_IFR_STATEMENT), false}, Texts.Prompt, Texts.Help};
  const ByteSpan Opcode = AsBytes(Statement);
  CONTROL_RECORD Record{.HiiHandle = OwnStringsHandle, .Type = Type, .PageIndex = PageIndex};
  Record.Flags = CONTROL_FLAG_VISIBLE;
  Record.Opcodes = std::make_shared<Bytes>(Opcode.begin(), Opcode.end());
  Record.Question = reinterpret_cast<EFI_IFR_OP_HEADER*>(Record.Opcodes->data());
  return Record;
}

void AddFixedLabel(TuiFrame& Frame, const FixedLabel& Label) {
  Frame.AddControl(MakeOwnControl(CONTROL_TYPE_LABEL, RootPage, Label));
}

void FillMainFrame(TuiFrame& Frame, const PAGE_RECORD& Page) {
  if (Page.PageIndex == RootPage) {
    for (const FixedLabel& Label : ExitLabels) AddFixedLabel(Frame, Label);
    return;
  }
  for (const CONTROL_RECORD& Row : ListPageRows(Page)) Frame.AddControl(Row);
}

TuiTextArea* AddFrameTextArea(TuiFrame& Frame, EFI_STRING_ID Text, TextAlignment Alignment) {
  const TUI_FRAME_LAYOUT& Layout = Frame.Layout;
  auto Area = std::make_unique<TuiTextArea>();
  Area->SetText(OwnStringsHandle, Text);
  Area->SetAlignment(Alignment);
  Area->SetPosition(Layout.Column, Layout.Row);
  Area->SetDimensions(Layout.Width - (Layout.Type == TuiFrameType::ItemHelp ? 1 : 0), Layout.Height);
  Area->SetAttributes(Layout.Foreground, Layout.Background);
  TuiTextArea* Added = Area.get();
  Frame.AddControl(std::move(Area));
  return Added;
}

TextScheme GetSchemeForFrame(const TUI_FRAME_LAYOUT& Layout) {
  TextScheme Scheme = GetTextScheme();
  Scheme.StatementBackground = Scheme.FocusedBackground = Scheme.Background = Layout.Background;
  Scheme.SelectedTab = TextColor::Blue;
  Scheme.SelectedTabBackground = TextColor::OnLightGray;
  if (Layout.Type == TuiFrameType::TabBar) {
    Scheme.PopupForeground = Layout.Foreground;
    Scheme.PopupBackground = Layout.Background;
  }
  return Scheme;
}

}  // namespace

TuiPage::TuiPage(const PAGE_RECORD& Record) {
  for (const TUI_FRAME_LAYOUT& Layout : gFrameLayout) FillFrame(mFrames.emplace_back(Layout, Record.PageIndex), Record);
}

void TuiPage::FillFrame(TuiFrame& Target, const PAGE_RECORD& Record) {
  const ScopedValue<std::optional<TextScheme>> FrameColors{gTextSchemeOverride, GetSchemeForFrame(Target.Layout)};
  switch (Target.Layout.Type) {
    case TuiFrameType::Main: FillMainFrame(Target, Record); break;
    case TuiFrameType::TabBar: Target.AddControl(MakeOwnControl(CONTROL_TYPE_TAB_BAR, Record.PageIndex)); break;
    case TuiFrameType::Title: AddFrameTextArea(Target, gScreenTexts.Title, TextAlignment::Center); break;
    case TuiFrameType::Status: AddFrameTextArea(Target, Str::VersionLine, TextAlignment::Center); break;
    case TuiFrameType::KeyHelp: AddFrameTextArea(Target, Str::TextModeKeyHelp, TextAlignment::Left); break;
    case TuiFrameType::ItemHelp: mItemHelp = AddFrameTextArea(Target, Str::NoHelp, TextAlignment::Left); break;
  }
}

TuiFrame& TuiPage::Frame(TuiFrameType Type) {
  return *std::ranges::find(mFrames, Type, [](const TuiFrame& Each) { return Each.Layout.Type; });
}

bool TuiPage::IsEditing() const {
  return std::ranges::any_of(
      mFrames, [](const TuiFrame& Each) { return Each.FocusedControl() && Each.FocusedControl()->Editing; });
}

EFI_STATUS TuiPage::Draw() {
  if (IsEditing()) return MainFrame().Draw();
  DrawBackdrop();
  MainFrame().Draw();  // First, since it may move the focus that the help follows.
  ShowFocusedHelp();
  for (TuiFrame& Each : mFrames) {
    if (&Each != &MainFrame()) Each.Draw();
  }
  MarkTextScreenDirty();
  return EFI_SUCCESS;
}

// The bands at the top and the bottom, and between them a panel with lines in the gaps that the frames leave.
void TuiPage::DrawBackdrop() {
  const TUI_FRAME_LAYOUT& Body = MainFrame().Layout;
  const TUI_FRAME_LAYOUT& Keys = Frame(TuiFrameType::KeyHelp).Layout;
  const TUI_FRAME_LAYOUT& Band = Frame(TuiFrameType::Status).Layout;
  const int Top = Body.Row - 1;
  const int Bottom = Band.Row - 1;
  const int Divider = Keys.Column - 1;

  ClearActiveScreenBuffer();
  for (int Row = 0; Row <= Band.Row; ++Row) {
    const TUI_FRAME_LAYOUT& Colors = Row >= Top && Row <= Bottom ? Body : Band;
    DrawTextRun(0, Row, Band.Width, u' ', Colors.Foreground | Colors.Background);
  }
  DrawTextBox(0, Top, Divider + 1, Bottom - Top + 1);
  DrawTextRule(Divider, Top, Band.Width - Divider, Glyph::TopTee, Glyph::TopRight);
  for (int Row = Top + 1; Row < Bottom; ++Row) DrawTextRun(Band.Width - 1, Row, 1, Glyph::Vertical, TextColor::Keep);
  DrawTextRule(Divider, Keys.Row - 1, Band.Width - Divider, Glyph::LeftTee, Glyph::RightTee);

  // Where the main frame's last row is the bottom line, the panel below the controls is left open.
  const bool MainReachesBottom = Body.Row + Body.Height > Bottom;
  DrawTextRule(Divider, Bottom, Band.Width - Divider, MainReachesBottom ? Glyph::BottomLeft : Glyph::BottomTee,
               Glyph::BottomRight);
  if (!MainReachesBottom) return;
  DrawTextRun(0, Bottom, 1, Glyph::Vertical, TextColor::Keep);
  DrawTextRun(1, Bottom, Divider - 1, u' ', TextColor::Keep);
}

void TuiPage::ShowFocusedHelp() {
  const TuiControl* Focused = MainFrame().FocusedControl();
  Focused && Focused->ControlInfo.Help != 0
      ? mItemHelp->SetText(Focused->ControlInfo.HiiHandle, Focused->ControlInfo.Help)
      : mItemHelp->SetText(OwnStringsHandle, Str::NoHelp);
}

EFI_STATUS TuiPage::HandleAction(TUI_ACTION& Action) {
  for (const auto Type : {TuiFrameType::Main, TuiFrameType::ItemHelp, TuiFrameType::TabBar}) {
    if (Frame(Type).HandleAction(Action) != EFI_UNSUPPORTED) return EFI_SUCCESS;
  }
  return EFI_UNSUPPORTED;
}
