#include "gui/pages/dialogs/list_dialog.h"

#include "gui/pages/dialogs/dialog.h"
#include "gui/pages/model/items.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/styles.h"
#include "resources/string_ids.h"

namespace {

using enum LAYOUT_TYPE;

enum : NodeId { List = 1, OkButton };

NodeRef gListDialogTree;

}  // namespace

PAGE_NODE& BuildListDialog(const LIST_DIALOG& Content) {
  constexpr int32_t Left = 256;
  constexpr int32_t Width = 512;
  const int32_t RuleTop = Content.Message ? 312 : 280;
  // clang-format off
  const LAYOUT_ROW Rows[] = {
      {.Layout = Label, .Box = {Left, 239, Width}, .Look = Styles::DialogTitle, .Text = Content.Title},
      {.Layout = Label, .Box = {Left, 283, Width}, .Look = Styles::Body, .Style = {Prop::TextColour(Theme::SoftText)},
       .Text = Content.Message},
      {.Layout = Separator, .Box = {Left, RuleTop, Width}, .Look = Styles::DialogSeparator},
      {.Id = List, .Layout = ListBox, .Box = {Left, RuleTop + 16, Width, 568 - RuleTop}, .Look = Styles::ListBox,
       .Type = &ItemOptionList, .Handler = Content.OnChoose},
      {.Id = OkButton, .Layout = Button, .Box = {498, 594}, .Look = Styles::Button, .Text = Str::Ok,
       .Handler = Content.OnOk},
      {.Layout = Button, .Box = {638, 594}, .Look = Styles::Button, .Text = Str::Cancel, .Handler = ShowCurrentPage},
  };
  // clang-format on
  PAGE_NODE& Tree = BuildDialog(gListDialogTree, {.Height = 410}, Rows);
  Content.Fill(*FindNodeById(&Tree, List));
  if (!Content.OnOk) FreeNodeTree(FindNodeById(&Tree, OkButton));
  return Tree;
}

void ShowListDialog(PAGE_NODE& Dialog) { ShowPage(&Dialog, FindNodeById(&Dialog, OkButton)); }
