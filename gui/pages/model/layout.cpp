#include "gui/pages/model/layout.h"

#include <algorithm>
#include <map>

#include "gui/toolkit/render/screen.h"

namespace {

// A style table's look takes the place of everything that the node had.
void FreePropertyList(PropertyList& List) { List = {}; }

void BuildPropertyList(PropertyList& List, STYLE Style) {
  for (const NODE_PROPERTY& Property : Style) List.Append(Property.Scaled(gScreenScaleX, gScreenScaleY));
}

void AppendBox(PAGE_NODE& Node, const LAYOUT_BOX& Box) {
  if (Box.X) AppendNodeProperty(Node, {Prop::X(Box.X)});
  if (Box.Y) AppendNodeProperty(Node, {Prop::Y(Box.Y)});
  if (Box.Width) AppendNodeProperty(Node, {Prop::Width(Box.Width)});
  if (Box.Height) AppendNodeProperty(Node, {Prop::Height(Box.Height)});
}

VALUE_TYPE UsualValueType(LAYOUT_TYPE Layout) {
  using enum LAYOUT_TYPE;
  switch (Layout) {
    case Label:
    case Button:
    case EditBox:
    case ListRowButton:
    case MultiLineEdit:
    case LabeledImage:
    case RemovableItem:
    case TreeNode: return VALUE_TEXT;
    case ListBox:
    case DropDownList: return VALUE_OPTION;
    case ToggleSwitch: return VALUE_CHECKBOX;
    case DatePicker: return VALUE_DATE;
    case TimePicker: return VALUE_TIME;
    case ProgressBar: return VALUE_U32;
    default: return VALUE_NONE;
  }
}

Ref<PAGE_NODE> MakeNode(const LAYOUT_ROW& Row) {
  Ref<PAGE_NODE> Node = MakeRef<PAGE_NODE>();
  Node->Id = Row.Id;
  Node->LayoutType = Row.Layout;
  Node->ValueType = Row.ValueType != VALUE_NONE ? Row.ValueType : UsualValueType(Row.Layout);
  Node->Item = {.Type = Row.Type, .Handler = Row.Handler, .StringId = Row.Text, .Tag = Row.Tag};
  AppendNodeProperty(*Node, Row.Look);
  AppendBox(*Node, Row.Box);
  AppendNodeProperty(*Node, Row.Style);
  return Node;
}

}  // namespace

std::vector<LAYOUT_ROW> RemoveLayoutRows(std::span<const LAYOUT_ROW> Rows, std::initializer_list<NodeId> Ids) {
  std::vector<LAYOUT_ROW> Kept;
  for (const LAYOUT_ROW& Row : Rows) {
    if (!Row.Id || std::ranges::find(Ids, Row.Id) == Ids.end()) Kept.push_back(Row);
  }
  return Kept;
}

PAGE_NODE& BuildPageTree(NodeRef& Tree, const LAYOUT_ROW& Root) {
  FreeNodeTree(Tree);
  Tree = &AddPageTree(MakeNode(Root));
  return *Tree;
}

PAGE_NODE& BuildPageTree(NodeRef& Tree, std::span<const LAYOUT_ROW> Rows) {
  PAGE_NODE& Root = BuildPageTree(Tree, Rows.front());
  AppendLayoutRows(Root, Rows.subspan(1));
  return Root;
}

void AppendLayoutRows(PAGE_NODE& Parent, std::span<const LAYOUT_ROW> Rows) {
  std::map<NodeId, PAGE_NODE*> Named;
  for (const LAYOUT_ROW& Row : Rows) {
    const auto Above = Named.find(Row.Parent);
    PAGE_NODE& Node = AppendLayoutRow(Above != Named.end() ? *Above->second : Parent, Row);
    if (Row.Id) Named[Row.Id] = &Node;
  }
}

PAGE_NODE& AppendLayoutRow(PAGE_NODE& Parent, const LAYOUT_ROW& Row) { return AppendChildNode(Parent, MakeNode(Row)); }

void AppendNodeProperty(PAGE_NODE& Node, STYLE Style) {
  for (const NODE_PROPERTY& Property : Style) Node.Properties.Replace(Property.Scaled(gScreenScaleX, gScreenScaleY));
  if (!Node.Control) return;
  Node.Control->ApplyProperties(Node.Properties);
  Node.Raise(DIRTY_FORMAT);
}

void AppendNodeProperty(PAGE_NODE& Node, std::initializer_list<NODE_PROPERTY> Style) {
  AppendNodeProperty(Node, STYLE(Style));
}

void ApplyStyleTable(PAGE_NODE& Node, std::span<const STYLE_ENTRY> Table) {
  Node.Dirty = DIRTY_FORMAT;
  if (const auto Entry = std::ranges::find(Table, Node.Id, &STYLE_ENTRY::Id); Entry != Table.end()) {
    FreePropertyList(Node.Properties);
    BuildPropertyList(Node.Properties, Entry->Look);
    AppendNodeProperty(Node, Entry->Style);
  }
  for (PAGE_NODE* Child : Node.Children) ApplyStyleTable(*Child, Table);
}
