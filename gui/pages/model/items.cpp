#include "gui/pages/model/items.h"

#include "engine/strings/strings.h"
#include "gui/pages/model/node_widgets.h"

namespace {

ControlValue GetCurrent(PAGE_NODE& Node) { return Node.Item.Current; }

void StoreCurrent(PAGE_NODE& Node, const ControlValue& Chosen) {
  Node.Item.Current = Chosen.Number();
  Node.Raise(DIRTY_TEXT);
  UpdateNodeWidgets(&Node);
}

bool TakesFocus(LAYOUT_TYPE Layout) {
  using enum LAYOUT_TYPE;
  switch (Layout) {
    case Button:
    case ToggleSwitch:
    case ListBox:
    case EditBox:
    case DropDownList:
    case ListRowButton:
    case Clock:
    case ImageButton:
    case RemovableItem:
    case TreeNode: return true;
    default: return false;
  }
}

}  // namespace

constexpr ITEM_TYPE ItemOptionList{
    .GetValue = GetCurrent,
    .GetFormat = [](PAGE_NODE& Node) -> ControlFormat { return OPTION_LIST{Node.Item.Options}; },
    .OnActivate = StoreCurrent,
};

constexpr ITEM_TYPE ItemNumber{.GetValue = GetCurrent, .OnActivate = StoreCurrent};

constexpr ITEM_TYPE ItemEditField{
    .GetFormat = [](PAGE_NODE& Node) -> ControlFormat {
      return LENGTH_RANGE{.MaxLength = static_cast<uint16_t>(std::min<size_t>(Node.Item.Tag, UINT16_MAX))};
    },
    .OnActivate =
        [](PAGE_NODE& Node, const ControlValue& Typed) {
          Node.SetText(std::u16string(Typed.Text().substr(0, Node.Item.Tag)));
        },
};

constexpr ITEM_TYPE ItemPointerButton{.IsFocusable = [](PAGE_NODE&) { return false; }};

bool HasValue(const PAGE_NODE& Node) {
  return Node.ValueType != VALUE_NONE || (Node.Item.Type && Node.Item.Type->GetValue);
}

bool HasFormat(const PAGE_NODE& Node) { return Node.Item.Type && Node.Item.Type->GetFormat; }

ControlValue GetNodeValue(PAGE_NODE& Node) {
  const NODE_DESCRIPTOR& Item = Node.Item;
  if (Item.Type && Item.Type->GetValue) return Item.Type->GetValue(Node);
  if (Item.Text) return *Item.Text;
  return Item.StringId ? GetHiiString(Item.StringId) : std::u16string();
}

ControlFormat BuildFormatRecord(PAGE_NODE& Node) {
  const ITEM_TYPE* Type = Node.Item.Type;
  return Type && Type->GetFormat ? Type->GetFormat(Node) : ControlFormat{};
}

ITEM_STATE EvaluateItemState(PAGE_NODE& Node) {
  const ITEM_TYPE* Type = Node.Item.Type;
  return Type && Type->GetState ? Type->GetState(Node) : Node.Item.State;
}

void ApplyNodeFocusability(PAGE_NODE& Node, CControl& Control) {
  const ITEM_TYPE* Type = Node.Item.Type;
  Control.SetInteractive(Type && Type->IsFocusable ? Type->IsFocusable(Node) : TakesFocus(Node.LayoutType));
}
