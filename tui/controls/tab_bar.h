// The row of top-level pages. Left and right report the neighbouring one as a PageTab; below the top level the bar
// shows only the tab that the page belongs to.
#pragma once

#include <string>
#include <vector>

#include "tui/core/color_scheme.h"
#include "tui/core/object.h"

// The indexes of the pages that have a tab, from left to right.
std::vector<uint16_t> ListTabPages();

class TuiPageTabBar : public TuiControl {
 public:
  // The record only says which page the bar is on.
  EFI_STATUS Initialize(const CONTROL_RECORD& Control) override;
  // Blanks the bar even when its conditions hide it or a title is missing; a grayed bar keeps its colours.
  EFI_STATUS Draw() override;
  EFI_STATUS HandleAction(TUI_ACTION& Action) override;
  EFI_STATUS SetFocus(bool HasFocus) override;

  // Two columns of the width go to the arrows.
  void SetDimensions(int NewWidth, int NewHeight) override { TuiControl::SetDimensions(NewWidth - 2, NewHeight); }

 private:
  // The tabs that fit the bar together with the current one.
  struct Screenful {
    size_t First;
    size_t End;
  };

  std::optional<std::u16string> TitleOf(size_t Tab) const;
  // Nothing when a title is missing.
  std::optional<Screenful> FindScreenful() const;

  std::vector<uint16_t> mTabs;
  std::optional<size_t> mCurrent;
  bool mInSubpage = false;
  uint8_t mSelectedColors = 0;
};
