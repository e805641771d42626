#include "gui/pages/model/page_node.h"

#include "gui/pages/model/node_widgets.h"

namespace {

std::vector<Ref<PAGE_NODE>> gPageTrees;

}  // namespace

void PAGE_NODE::SetText(std::u16string Text) {
  Item.Text = std::move(Text);
  Raise(DIRTY_TEXT);
}

void PAGE_NODE::SetText(EFI_STRING_ID StringId) {
  Item.Text.reset();
  Item.StringId = StringId;
  Raise(DIRTY_TEXT);
}

// A widget can outlive its node: a replaced dialog's view may still be the target of the next key. It must then report
// to nothing rather than to freed memory.
PAGE_NODE::~PAGE_NODE() {
  if (Control && Control->GetUserData() == this) Control->SetUserData(nullptr);
}

PAGE_NODE& AppendChildNode(PAGE_NODE& Parent, Ref<PAGE_NODE> Child) {
  Child->Parent = &Parent;
  return *Parent.Children.emplace_back(std::move(Child));
}

PAGE_NODE& AddPageTree(Ref<PAGE_NODE> Root) { return *gPageTrees.emplace_back(std::move(Root)); }

std::vector<Ref<PAGE_NODE>> ListPageTrees() { return gPageTrees; }

Ref<PAGE_NODE> RemoveChildNode(PAGE_NODE* Parent, PAGE_NODE& Child) {
  const Ref<PAGE_NODE> Held = &Child;
  std::erase(Parent ? Parent->Children : gPageTrees, &Child);
  Child.Parent = nullptr;
  return Held;
}

void DeleteNodeSubtree(PAGE_NODE& Node) {
  const Ref<PAGE_NODE> Held = RemoveChildNode(Node.Parent, Node);
  // A handler may still hold a node of this subtree, so none may keep a link to a parent that is gone.
  while (!Node.Children.empty()) DeleteNodeSubtree(*Node.Children.back());
}

void FreeNodeTree(PAGE_NODE* Node) {
  if (!Node) return;
  const Ref<PAGE_NODE> Held = Node;
  DetachNodeWidgets(Node);
  DeleteNodeSubtree(*Node);
}

void FreeChildNodes(PAGE_NODE& Node) {
  while (!Node.Children.empty()) FreeNodeTree(Node.Children.back());
}

void FreeAllPageTrees() {
  while (!gPageTrees.empty()) FreeNodeTree(gPageTrees.back());
}

PAGE_NODE& GetRootNode(PAGE_NODE& Node) { return Node.Parent ? GetRootNode(*Node.Parent) : Node; }

PAGE_NODE* FindNodeByDescriptor(const void* Descriptor, PAGE_NODE* Node) {
  return FindNode(Node, [&](PAGE_NODE& Candidate) { return &Candidate == Descriptor; });
}

PAGE_NODE* FindNodeById(PAGE_NODE* Node, NodeId Id) {
  return FindNode(Node, [&](PAGE_NODE& Candidate) { return &Candidate != Node && Candidate.Id == Id; });
}
