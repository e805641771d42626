// One page of the text-mode setup: the six frames of the layout, filled for one page of the engine's table.
#pragma once

#include <deque>

#include "tui/dialogs/text_area.h"
#include "tui/setup/frame.h"

class TuiPage : public TuiObject {
 public:
  explicit TuiPage(const PAGE_RECORD& Record);

  // While a control is being edited, only that control is drawn.
  EFI_STATUS Draw() override;

  // Offers the action to the frames, the main one first.
  EFI_STATUS HandleAction(TUI_ACTION& Action) override;

  TuiFrame& MainFrame() { return Frame(TuiFrameType::Main); }
  bool IsEditing() const;

 private:
  TuiFrame& Frame(TuiFrameType Type);
  void FillFrame(TuiFrame& Target, const PAGE_RECORD& Record);
  void DrawBackdrop();
  void ShowFocusedHelp();

  std::deque<TuiFrame> mFrames;
  TuiTextArea* mItemHelp = nullptr;  // Owned by its frame.
};
