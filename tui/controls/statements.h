// The rows that hold no value to edit: labels, actions, reset buttons, links to other pages, and plain texts.
#pragma once

#include "tui/controls/setup_control.h"

// A prompt across the whole row. Reports Activated on Enter.
class TuiLabel : public TuiSetupControl {
 public:
  EFI_STATUS HandleAction(TUI_ACTION& Action) override;
  int GetControlHeight(const TUI_FRAME_LAYOUT& Frame) override { return GetStatementHeight(Frame); }

 protected:
  void DrawContent() override;

  // The prompt's rows at the width that it is drawn in.
  int GetStatementHeight(const TUI_FRAME_LAYOUT& Frame) const;
};

class TuiActionItem : public TuiLabel {
 public:
  EFI_STATUS HandleAction(TUI_ACTION& Action) override;

 private:
  EFI_STATUS HandleTick();
};

// Loads one set of defaults into the questions of its page.
class TuiResetButton : public TuiLabel {
 public:
  EFI_STATUS HandleAction(TUI_ACTION& Action) override;
};

// Reports a PageLink on Enter.
class TuiSubmenu : public TuiLabel {
 public:
  EFI_STATUS HandleAction(TUI_ACTION& Action) override;

 protected:
  void DrawContent() override;
  EFI_STATUS FindTexts() const override;
};

// A prompt and a second text, both fetched for every Draw. It never takes the focus.
class TuiText : public TuiSetupControl {
 public:
  EFI_STATUS SetFocus(bool) override { return EFI_UNSUPPORTED; }
  EFI_STATUS HandleAction(TUI_ACTION& Action) override;
  int GetControlHeight(const TUI_FRAME_LAYOUT& Frame) override;

 protected:
  void DrawContent() override;
  EFI_STATUS FindTexts() const override;

 private:
  std::u16string ValueText() const;
  int ValueRoom() const;
};
