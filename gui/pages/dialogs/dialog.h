// What all dialogs share: the band across the dimmed screen, the modal loop, and the way out.
#pragma once

#include "gui/pages/model/layout.h"

// A dialog's root: Escape closes it.
extern const ITEM_TYPE ItemDialog;

struct DIALOG_FRAME {
  int32_t Top = Theme::BandTop;
  int32_t Height = Theme::BandHeight;
  const ITEM_TYPE* Type = &ItemDialog;
  LAYOUT_TYPE Layout = LAYOUT_TYPE::Dialog;
  std::initializer_list<NODE_PROPERTY> Style{};  // Of the root.
};

// Like BuildPageTree, but the frame is the root. The rows' boxes are in screen coordinates.
PAGE_NODE& BuildDialog(NodeRef& Tree, const DIALOG_FRAME& Frame, std::span<const LAYOUT_ROW> Rows);

// Shows the tree until one of its handlers calls CloseDialog, and then the current page. A dialog whose caller needs no
// answer is just shown with ShowPage.
void RunDialog(PAGE_NODE& Tree, PAGE_NODE* Focus = nullptr);
// Ends the modal loop if a dialog runs one; otherwise shows the current page.
void CloseDialog();

// Paints what has changed, for use during long work. Like any closing dialog, it ends the enclosing modal loops.
void RunModalOnce();
