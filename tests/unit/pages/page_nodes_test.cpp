/*
 * Builds a small node tree from Rows, gives it widgets and checks which view each node hangs in
 * and how a style table changes it. The tree is a container that holds a bare view with one label
 * inside it and a second label beside that view. Widgets exist only after UpdateNodeWidgets has
 * run, so both tests call it first. The fixture owns the tree and frees it in its destructor.
 */
#include "gui/pages/model/layout.h"
#include "gui/pages/model/node_widgets.h"
#include "gui/toolkit/render/screen.h"
#include "tests/support/gui.h"

namespace {

using namespace Host;
using enum LAYOUT_TYPE;

class PageNodes : public ToolkitTest {
 protected:
  ~PageNodes() override { FreeNodeTree(Tree); }

  enum : NodeId { Frame = 1, Text, Other };
  static constexpr LAYOUT_ROW Rows[] = {
      {.Layout = PageContainer, .Box = {0, 0, 400, 300}},
      {.Id = Frame, .Layout = BareView},
      {.Id = Text, .Parent = Frame, .Layout = Label, .Box = {8, 8, 200}},
      {.Id = Other, .Layout = Label, .Box = {8, 40, 200}},
  };
  NodeRef Tree;
};

TEST_F(PageNodes, ABareViewIsAFrameOfTheScreensSizeThatOnlyItsChildrenAreBoundIn) {
  PAGE_NODE& Root = BuildPageTree(Tree, Rows);
  UpdateNodeWidgets(&Root);
  PAGE_NODE* Frame = FindNodeById(&Root, PageNodes::Frame);
  PAGE_NODE* Text = FindNodeById(&Root, PageNodes::Text);
  ASSERT_TRUE(Frame->GetView() && Text->Control);
  EXPECT_FALSE(Frame->Control);
  EXPECT_EQ(Frame->GetView()->GetParent(), nullptr);
  EXPECT_EQ(Frame->GetView()->GetWidth(), gScreenWidth);
  EXPECT_EQ(Text->GetView()->GetParent(), Frame->GetView());
  EXPECT_EQ(Text->Control->GetUserData(), Text);

  // Only the frame is named here, yet the label inside it loses its control too. The next update
  // has to rebuild both and bind the label to the new frame.
  DetachNodeWidgets(Frame);
  EXPECT_FALSE(Frame->GetView() || Text->Control);
  UpdateNodeWidgets(&Root);
  EXPECT_TRUE(Frame->GetView() && Text->GetView()->GetParent() == Frame->GetView());
}

TEST_F(PageNodes, AStyleTableRestylesItsNodesAndHasAllOfThemReadAgain) {
  PAGE_NODE& Root = BuildPageTree(Tree, Rows);
  UpdateNodeWidgets(&Root);
  PAGE_NODE* Other = FindNodeById(&Root, PageNodes::Other);
  const size_t Kept = Other->Properties.Size();
  static constexpr STYLE_ENTRY Table[] = {{PageNodes::Text, {}, {Prop::Width(120)}}};
  ApplyStyleTable(Root, Table);
  // The flag is compared for equality, so the container and the label without an entry must be
  // marked as well, and with nothing but DIRTY_FORMAT.
  VisitNodes(&Root, [](PAGE_NODE& Node) { EXPECT_EQ(Node.Dirty, DIRTY_FORMAT); });
  EXPECT_EQ(FindNodeById(&Root, PageNodes::Text)->Properties.Size(), 1);
  EXPECT_EQ(Other->Properties.Size(), Kept) << "a node without an entry keeps its own";
}

}  // namespace
