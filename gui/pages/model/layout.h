// The one builder of screens. A screen is a table of layout rows, written for the 1024 x 768 design screen:
//
//   enum : NodeId { Panel = 1 };
//   constexpr LAYOUT_ROW Rows[] = {
//       {.Layout = PageContainer, .Look = Styles::Page, .Type = &ItemDialog},
//       {.Id = Panel, .Layout = PageContainer, .Box = {64, 64, 400, 200}, .Style = {Prop::Background(Theme::Panel)}},
//       {.Parent = Panel, .Layout = Button, .Box = {16, 16}, .Look = Styles::Button, .Text = Str::Ok, .Handler = Save},
//   };
//   ShowPage(&BuildPageTree(gMyTree, Rows));
#pragma once

#include <initializer_list>
#include <span>
#include <vector>

#include "gui/pages/model/page_node.h"

using STYLE = std::span<const NODE_PROPERTY>;

// Relative to the parent. What is 0 here is left to the look.
struct LAYOUT_BOX {
  int32_t X = 0;
  int32_t Y = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};

struct LAYOUT_ROW {
  NodeId Id = 0;      // Only for a row that is a parent, or is looked up later.
  NodeId Parent = 0;  // The latest earlier row with this id; without one, the node that the table is built under.
  LAYOUT_TYPE Layout;
  LAYOUT_BOX Box{};
  STYLE Look{};                                  // One of the shared styles...
  std::initializer_list<NODE_PROPERTY> Style{};  // ...and what differs from it.
  EFI_STRING_ID Text = 0;
  VALUE_TYPE ValueType = VALUE_NONE;  // Without one, what such a widget usually shows: a text, an option, a switch.
  const ITEM_TYPE* Type = nullptr;
  size_t Tag = 0;
  NodeHandler Handler{};
};

// The style of every node that has an id. For nodes that code makes from data.
struct STYLE_ENTRY {
  NodeId Id;
  STYLE Look{};
  std::initializer_list<NODE_PROPERTY> Style{};
};

// The rows without those whose id is in the list, for the features that a board switch or the boot mode turns off.
// Leave out no row that others name as their parent.
std::vector<LAYOUT_ROW> RemoveLayoutRows(std::span<const LAYOUT_ROW> Rows, std::initializer_list<NodeId> Ids);

// Frees the tree that Tree names, if any, and builds a new one. The first row is the root.
PAGE_NODE& BuildPageTree(NodeRef& Tree, std::span<const LAYOUT_ROW> Rows);
PAGE_NODE& BuildPageTree(NodeRef& Tree, const LAYOUT_ROW& Root);

// These add to a tree. If it is on screen, UpdateNodeWidgets gives the new nodes their widgets.
void AppendLayoutRows(PAGE_NODE& Parent, std::span<const LAYOUT_ROW> Rows);
PAGE_NODE& AppendLayoutRow(PAGE_NODE& Parent, const LAYOUT_ROW& Row);

// Adds properties, scaled to the real screen, to a node's own; each takes the place of one that the node has with the
// same key. A widget that exists takes them at once.
void AppendNodeProperty(PAGE_NODE& Node, STYLE Style);
void AppendNodeProperty(PAGE_NODE& Node, std::initializer_list<NODE_PROPERTY> Style);

// Gives each node of the subtree whose id is in the table that style in place of its own, and has every node of it
// take its format, value and state again.
void ApplyStyleTable(PAGE_NODE& Node, std::span<const STYLE_ENTRY> Table);
