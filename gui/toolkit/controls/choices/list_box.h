// The options of an `OPTION_LIST` as a scrolling column of rows, at most ten rows high. Choosing one reports
// `CONTROL_EVENT_ACTIVATE` with its index; Escape reports `CONTROL_EVENT_CANCEL`.
#pragma once

#include "gui/toolkit/controls/scroll_bar.h"
#include "gui/toolkit/controls/text/label.h"

class CListBox : public CControl {
 public:
  static constexpr size_t MaxVisibleRows = 10;

  explicit CListBox(CView* Parent);

  CView* GetContentView() const override { return mRowsView; }
  void ApplyProperties(const PropertyList& Properties) override;
  // Only the colours and the font of the rows.
  void ApplyRowStyle(const PropertyList& Properties);
  void SetFormat(ControlFormat Format) override;
  void SetValue(ControlValue Value) override;

  const OPTION_LIST* GetOptions() const { return GetFormat<OPTION_LIST>(); }
  size_t GetHighlightIndex() const { return mHighlightIndex; }
  // Lights the selected row, and scrolls to it at once.
  void HighlightSelection();
  // While held, the rows wait for the release to be built. A drop-down holds its closed list: a page may have a great
  // many drop-downs, each with a long list.
  void HoldRows(bool Held);

  bool OnKey(InputAction Action) override;
  void OnClick(const PointerEvent&) override {}
  void OnPointerUpElsewhere(const PointerEvent& Event) override;
  void OnFocusGained() override;
  void OnFocusLost() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;

 private:
  void BuildRows();
  void ResizeRows(size_t Count);
  void FillRow(CListRow& Row, std::u16string_view Option) const;
  void FitToRows();
  size_t CountOptions() const;
  // Rows that wait to be built count as built.
  size_t CountRows() const { return mRowsStale ? CountOptions() : mRows.size(); }
  size_t CountVisibleRows() const { return std::min(CountRows(), MaxVisibleRows); }
  size_t ClampToRows(size_t Index) const { return CountRows() == 0 ? 0 : std::min(Index, CountRows() - 1); }

  void SetHighlight(size_t Index, bool Lit);
  void MoveHighlight(size_t Index);
  void PageUp();
  void PageDown();
  void StepSelection(Direction Way);
  void Cancel();
  void OnRowActivated(size_t Index);

  CScrollBar* const mScrollBar;
  CView* const mRowsView;
  std::vector<CListRow*> mRows;
  PerLook<uint32_t> mRowTextColour;
  PerLook<uint32_t> mRowBackground;
  std::vector<TextColumn> mRowColumns;
  size_t mSelectedIndex = 0;
  size_t mHighlightIndex = 0;
  bool mHighlightLit = false;
  bool mFitsRows = true;
  bool mRowsHeld = false;
  bool mRowsStale = false;
  bool mCancelOnOutsideRelease = false;
};
