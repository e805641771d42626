#include "gui/pages/dialogs/dialog.h"

#include "engine/questions/callbacks.h"
#include "gui/pages/model/node_events.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/styles.h"
#include "gui/toolkit/loop/application.h"

constexpr ITEM_TYPE ItemDialog{.OnCancel = CloseDialog};

PAGE_NODE& BuildDialog(NodeRef& Tree, const DIALOG_FRAME& Frame, std::span<const LAYOUT_ROW> Rows) {
  using enum LAYOUT_TYPE;
  PAGE_NODE& Root =
      BuildPageTree(Tree, {.Layout = Frame.Layout, .Look = Styles::Overlay, .Style = Frame.Style, .Type = Frame.Type});
  const LAYOUT_ROW Backdrop[] = {
      {.Layout = ImageItem, .Look = Styles::Dimmer},
      {.Layout = ImageItem, .Box = {.Y = Frame.Top, .Height = Frame.Height}, .Look = Styles::Band},
      {.Layout = ImageItem, .Box = {.Y = Frame.Top}, .Look = Styles::BandEdge},
      {.Layout = ImageItem, .Box = {0, Frame.Top + Frame.Height - 1, Theme::DesignWidth}, .Look = Styles::Rule},
  };
  AppendLayoutRows(Root, Backdrop);
  AppendLayoutRows(Root, Rows);
  return Root;
}

void RunDialog(PAGE_NODE& Tree, PAGE_NODE* Focus) {
  ShowPage(&Tree, Focus);
  {
    const ScopedValue Active(gPopupActive, true);
    CApplication::GetInstance().ForgetFirstButton();
    CApplication::GetInstance().RunModal();
  }
  ShowCurrentPage();
}

void CloseDialog() {
  if (gPopupActive) return CApplication::GetInstance().EndModal();
  ShowCurrentPage();
}

void RunModalOnce() {
  const ScopedValue Active(gPopupActive, true);
  const ScopedValue Once(gRunModalOnce, true);
  CApplication::GetInstance().RunModal();
}
