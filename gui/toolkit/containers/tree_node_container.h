// One node of a tree: a title row with an arrow on the left and an action on the right, and under it, while it is
// expanded, its child nodes.
#pragma once

#include "gui/toolkit/controls/control.h"
#include "gui/toolkit/layouts/tree_layout.h"

class CVerticalListContainer;

class CTreeNodeContainer : public CControl {
 public:
  static constexpr char16_t ClassName[] = u"CTreeNodeContainer";

  explicit CTreeNodeContainer(CView* Parent);

  CView* GetContentView() const override { return mChildren; }
  void ApplyProperties(const PropertyList& Properties) override;
  void SetValue(ControlValue Value) override;
  // Also collapses the node. A child node shows only when its parent expands.
  void SetState(ITEM_STATE State) override;
  void Activate() override { SendActivateEvent(); }

  void Expand() { SetExpanded(true); }
  void Collapse() { SetExpanded(false); }

  // The neighbours in the order in which the rows are shown.
  CTreeNodeContainer* FindPreviousNode() const;
  CTreeNodeContainer* FindNextNode() const;

  void Paint(Gfx::Canvas& Canvas) override;
  void OnClick(const PointerEvent& Event) override;
  void OnThirdButtonDown(const PointerEvent&) override {}
  void OnPointerEnter(const PointerEvent& Event) override;
  void OnPointerLeave(const PointerEvent& Event) override;
  bool OnKey(InputAction Action) override;
  void OnFocusGained() override;
  void OnFocusLost() override;
  void OnWidthChanged() override;
  void OnHeightChanged() override;
  void OnEvent(WIDGET_EVENT Event) override;

 private:
  static CTreeNodeContainer* FindFirstNode(const CView* Start, Direction Way);
  static CTreeNodeContainer* FindLastRow(const CView* Start);
  CTreeNodeContainer* FindParentNode() const { return FindAncestor<CTreeNodeContainer>(GetView()); }
  CVerticalListContainer* FindEnclosingList() const;
  CTreeNodeContainer* FindNeighbourNode(Direction Way) const;
  bool IsOpen() const { return mExpandable && mExpanded; }

  void SetShown(bool Shown);
  void SetExpanded(bool Expanded);
  void SetContentHeight(int32_t Height);
  void Page(Direction Way);
  void ScrollRowIntoView();

  CView* const mChildren;  // The title, then the child nodes.
  CTextElement* const mTitle;
  const Ref<CTreeLayout> mLayout = MakeRef<CTreeLayout>();
  ImageRef mCollapsedImage;
  ImageRef mExpandedImage;
  ImageRef mActionImage;
  ImageRef mHoverActionImage;
  bool mExpandable = false;
  bool mExpanded = false;
  bool mOnActionSpot = false;
};
