// Every screen is a tree of page nodes. A node says what is shown; the widget that shows it is made from it, and
// reports back to it. What a node shows and does is decided by its item type.
#pragma once

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/toolkit/controls/control.h"

struct PAGE_NODE;
struct SHOWN_CONTROL;

// A reference that turns null when its node is freed, which is at the end of the setup run at the latest.
using NodeRef = Weak<PAGE_NODE>;

// Names a node within its tree. Each screen numbers its own from 1; the shared parts start at FirstSharedNodeId.
using NodeId = uint16_t;
constexpr NodeId FirstSharedNodeId = 0x8000;

// The class of widget that a node gets.
enum class LAYOUT_TYPE : uint8_t {
  Label,
  Button,
  ToggleSwitch,
  ListBox,
  ImageItem,
  EditBox,
  BareView,  // A view of the screen's size without a parent, and no control: a frame for the nodes below it.
  DropDownList,
  Scale,
  DatePicker,
  TimePicker,
  ProgressBar,
  ListRowButton,
  MultiLineEdit,
  Clock,
  Graph,
  LabeledImage,
  Separator,
  BusyIndicator,
  FadeImageButton,
  ImageButton,
  RemovableItem,
  PageContainer,
  VerticalList,
  HorizontalList,
  Row,
  SlidingPanel,
  Grid,
  ScrollGrid,
  TreeNode,
  FanCurveChart,
  Dialog,
  SetupPage,
};

// What has to be given to a node's widget again. Each level includes those before it.
enum DIRTY_LEVEL : uint8_t { DIRTY_NONE, DIRTY_STATE, DIRTY_TEXT, DIRTY_FORMAT, DIRTY_REBUILD };

// A function, or a lambda without captures, that takes the node or nothing.
class NodeHandler {
 public:
  constexpr NodeHandler() = default;
  constexpr NodeHandler(std::convertible_to<void (*)()> auto Function) : mPlain(Function) {}
  constexpr NodeHandler(std::convertible_to<void (*)(PAGE_NODE&)> auto Function) : mWithNode(Function) {}

  explicit operator bool() const { return mPlain || mWithNode; }
  void operator()(PAGE_NODE& Node) const {
    if (mPlain) return mPlain();
    if (mWithNode) mWithNode(Node);
  }

 private:
  void (*mPlain)() = nullptr;
  void (*mWithNode)(PAGE_NODE&) = nullptr;
};

// A kind of item: a constant table of what differs from a plain text or button. Any entry may be left out, and any
// handler may free the node that it is called for. items.h has the common kinds.
struct ITEM_TYPE {
  ControlValue (*GetValue)(PAGE_NODE&) = nullptr;  // Without it, the item's Text or StringId.
  ControlFormat (*GetFormat)(PAGE_NODE&) = nullptr;
  ITEM_STATE (*GetState)(PAGE_NODE&) = nullptr;  // Without it, the item's State.
  bool (*IsFocusable)(PAGE_NODE&) = nullptr;     // Without it, the layout type decides.

  // Enter, a click or a choice. The item's Handler runs after this.
  void (*OnActivate)(PAGE_NODE&, const ControlValue& Chosen) = nullptr;
  // Escape, here or in any item below that has no OnCancel of its own.
  NodeHandler OnCancel{};
  // Keys that no control took, and those typed into a password field. It gets them in place of the hot keys.
  void (*OnKey)(PAGE_NODE&, ControlEvent&) = nullptr;
  // While the tree is the shown one: each second for its root, and as Prop::TimerTicks says for any container.
  NodeHandler OnTimer{};
  void (*OnFocus)(PAGE_NODE&, bool Gained) = nullptr;   // Of a row or a button.
  void (*OnHover)(PAGE_NODE&, bool Entered) = nullptr;  // Of a toggle, or a button with Prop::ReportPointer.
  NodeHandler OnClick{};                                // Of a label.
  NodeHandler OnBeginEdit{};                            // Of an edit box.
  // Of a root: the tree was shown, and nothing in it has the focus.
  NodeHandler OnFocusNeeded{};
  // Of a root: a hosted input panel is out of the way while the tree is shown.
  bool PutsInputPanelAway = false;
};

// What a node stands for.
struct NODE_DESCRIPTOR {
  const ITEM_TYPE* Type = nullptr;
  NodeHandler Handler{};
  EFI_STRING_ID StringId = 0;            // Of the program's own package.
  std::optional<std::u16string> Text{};  // A text made at run time; it goes before StringId.
  std::vector<std::u16string> Options{};
  size_t Current = 0;  // The chosen option, or a number that the item shows.
  size_t Tag = 0;      // For the screen's own use: an index, an option number, a limit.
  ITEM_STATE State = ITEM_STATE_NORMAL;
  std::shared_ptr<SHOWN_CONTROL> Question{};  // For an item that is bound to a control of the forms.
};

struct PAGE_NODE : CCounted {
  PAGE_NODE() = default;
  PAGE_NODE(const PAGE_NODE&) = delete;
  PAGE_NODE& operator=(const PAGE_NODE&) = delete;
  ~PAGE_NODE() override;

  // Null while the node has no widget.
  CView* GetView() const { return Control ? Control->GetView() : BareView.Get(); }
  // The widget as the class that the layout type gives it.
  template <typename Widget>
  Widget* As() const {
    return static_cast<Widget*>(Control.Get());
  }
  bool Is(const ITEM_TYPE& Type) const { return Item.Type == &Type; }
  // Never lowers the level. UpdateNodeWidgets and ShowPage apply it.
  void Raise(DIRTY_LEVEL Level) { Dirty = std::max(Dirty, Level); }
  void SetText(std::u16string Text);
  void SetText(EFI_STRING_ID StringId);

  NodeId Id = 0;
  LAYOUT_TYPE LayoutType = LAYOUT_TYPE::Label;
  VALUE_TYPE ValueType = VALUE_NONE;
  NODE_DESCRIPTOR Item;
  PropertyList Properties;

  Weak<CControl> Control;
  Ref<CView> BareView;  // In place of the control, for LAYOUT_TYPE::BareView.
  ControlValue ShownValue;
  ControlFormat ShownFormat;
  // How often the widget took its value or its format again: what refreshing the node has cost.
  uint32_t Reapplied = 0;
  DIRTY_LEVEL Dirty = DIRTY_FORMAT;
  bool Dormant = false;  // Out of sight: creating, refreshing and updating widgets pass the subtree by.

  PAGE_NODE* Parent = nullptr;
  std::vector<Ref<PAGE_NODE>> Children;
};

PAGE_NODE& AppendChildNode(PAGE_NODE& Parent, Ref<PAGE_NODE> Child);
// Makes the node the root of a tree, which lives until it is freed or setup ends.
PAGE_NODE& AddPageTree(Ref<PAGE_NODE> Root);
std::vector<Ref<PAGE_NODE>> ListPageTrees();

// Unlinks a child, or a root from the list of trees. What is returned holds it.
Ref<PAGE_NODE> RemoveChildNode(PAGE_NODE* Parent, PAGE_NODE& Child);
// Takes the node out of its tree and frees it with everything below it, once nothing else holds them. Its widgets are
// left to the caller.
void DeleteNodeSubtree(PAGE_NODE& Node);
// Destroys the subtree's widgets, and deletes it. Nothing happens for null.
void FreeNodeTree(PAGE_NODE* Node);
void FreeChildNodes(PAGE_NODE& Node);
void FreeAllPageTrees();

PAGE_NODE& GetRootNode(PAGE_NODE& Node);

// The first node, in pre-order from Node itself, that the predicate accepts.
PAGE_NODE* FindNode(PAGE_NODE* Node, const std::predicate<PAGE_NODE&> auto& Accepts) {
  if (!Node || Accepts(*Node)) return Node;
  for (PAGE_NODE* Child : Node->Children) {
    if (PAGE_NODE* Found = FindNode(Child, Accepts)) return Found;
  }
  return nullptr;
}

// Among the descendants only.
PAGE_NODE* FindNodeById(PAGE_NODE* Node, NodeId Id);
// The node whose control has that user data, the node itself, in the subtree; Node included.
PAGE_NODE* FindNodeByDescriptor(const void* Descriptor, PAGE_NODE* Node);

// Visits a subtree in pre-order, except for its dormant parts. The visitor may change the tree.
void VisitNodes(PAGE_NODE* Node, const std::invocable<PAGE_NODE&> auto& Visit) {
  if (!Node || Node->Dormant) return;
  const Ref<PAGE_NODE> Held = Node;
  Visit(*Node);
  for (size_t Index = 0; Index < Node->Children.size(); ++Index) VisitNodes(Node->Children[Index], Visit);
}
