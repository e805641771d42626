#include "gui/toolkit/containers/tree_node_container.h"

#include "gui/toolkit/containers/vertical_list_container.h"
#include "gui/toolkit/controls/row_spot.h"
#include "gui/toolkit/images/image_cache.h"
#include "gui/toolkit/render/screen.h"
#include "gui/toolkit/text/text_element.h"
#include "gui/toolkit/values/value_converter.h"

namespace {

constexpr int32_t RowHeight = Theme::TreeRowHeight;

SharedImage Load(const ImageRef& Image) { return Image ? CImageCache::GetInstance().GetById(Image) : nullptr; }

void DrawInRow(Gfx::Canvas& Canvas, const Gfx::Bitmap& Image, int32_t X) {
  Canvas.DrawBitmap(Image, {static_cast<float>(X), static_cast<float>(RowHeight / 2 - Image.Height() / 2)});
}

}  // namespace

CVerticalListContainer* CTreeNodeContainer::FindEnclosingList() const {
  return FindAncestor<CVerticalListContainer>(GetView());
}

CTreeNodeContainer::CTreeNodeContainer(CView* Parent)
    : CControl(Parent), mChildren(CView::Create(ContentView)), mTitle(Create<CTextElement>(mChildren)) {
  SetClassName(ClassName);
  GetView()->SetHasContent(true);
  mTitle->FontSize = ScaleY(Theme::ControlFontSize);
  mTitle->GetView()->SetForegroundColour(Theme::Text);
  mTitle->GetView()->SetFitWidth(true);
  mTitle->GetView()->SetHeight(RowHeight);
  mChildren->SetLayout(mLayout);
  mChildren->AddListener(GetView(), VIEW_LAID_OUT, [this] { OnHeightChanged(); });
}

void CTreeNodeContainer::ApplyProperties(const PropertyList& Properties) {
  CControl::ApplyProperties(Properties);
  CView* Title = mTitle->GetView();
  Properties.Apply(Prop::AlignX, Title, &CView::SetHorizontalAlignment);
  Properties.Apply(Prop::AlignY, Title, &CView::SetVerticalAlignment);
  Properties.Apply(Prop::FitBoth, Title, &CView::SetFitBoth);
  Properties.Apply(Prop::TextX, Title, &CView::SetX);
  Properties.Read(Prop::Expandable, mExpandable);
  Properties.Read(Prop::CollapsedImage, mCollapsedImage);
  Properties.Read(Prop::ExpandedImage, mExpandedImage);
  Properties.Read(Prop::ActionImage, mActionImage);
  Properties.Read(Prop::HoverActionImage, mHoverActionImage);
  ApplyFont(mTitle);

  mLayout->Indent = ScaleX(mLayoutStyle.LeftMargin);
  mLayout->TopMargin = ScaleY(mLayoutStyle.TopMargin);
  mLayout->Gap = ScaleY(mLayoutStyle.VGap);
  mChildren->Relayout();
  OnHeightChanged();
}

void CTreeNodeContainer::SetValue(ControlValue Value) {
  CControl::SetValue(std::move(Value));
  if (GetValue()) mTitle->SetText(CValueConverter::ValueToText(GetValue(), GetValueType()).value_or(u""));
}

void CTreeNodeContainer::SetState(ITEM_STATE State) {
  CControl::SetState(State);
  SetShown(IsEnabled() && !FindParentNode());
  if (mExpanded) Collapse();
}

void CTreeNodeContainer::SetShown(bool Shown) {
  CView* View = GetView();
  View->SetHitTarget(Shown);
  View->SetExcludeFromLayout(!Shown);
  if (View->IsVisible() != Shown) View->SetVisible(Shown);
}

void CTreeNodeContainer::SetExpanded(bool Expanded) {
  for (const CView* Child : mChildren->Children()) {
    auto* Node = ElementAs<CTreeNodeContainer>(Child);
    if (Node && Node->IsEnabled()) Node->SetShown(Expanded);
  }
  mExpanded = Expanded;
  GetView()->RequestRender();
}

CTreeNodeContainer* CTreeNodeContainer::FindFirstNode(const CView* Start, Direction Way) {
  for (const CView* View = Start; View;
       View = Way == Direction::Forward ? View->GetNextSibling() : View->GetPrevSibling()) {
    auto* Node = ElementAs<CTreeNodeContainer>(View);
    if (Node && Node->IsEnabled() && View->GetHeight() != 0) return Node;
  }
  return nullptr;
}

// The lowest row that `Start` or a sibling before it shows.
CTreeNodeContainer* CTreeNodeContainer::FindLastRow(const CView* Start) {
  CTreeNodeContainer* Node = FindFirstNode(Start, Direction::Backward);
  CTreeNodeContainer* Inner = Node && Node->IsOpen() ? FindLastRow(Node->mChildren->GetLastChild()) : nullptr;
  return Inner ? Inner : Node;
}

CTreeNodeContainer* CTreeNodeContainer::FindPreviousNode() const {
  CTreeNodeContainer* Row = FindLastRow(GetView()->GetPrevSibling());
  return Row ? Row : FindParentNode();
}

CTreeNodeContainer* CTreeNodeContainer::FindNextNode() const {
  CTreeNodeContainer* Next = IsOpen() ? FindFirstNode(mChildren->GetFirstChild(), Direction::Forward) : nullptr;
  for (const CTreeNodeContainer* Node = this; Node && !Next; Node = Node->FindParentNode()) {
    Next = FindFirstNode(Node->GetView()->GetNextSibling(), Direction::Forward);
  }
  return Next;
}

CTreeNodeContainer* CTreeNodeContainer::FindNeighbourNode(Direction Way) const {
  return Way == Direction::Forward ? FindNextNode() : FindPreviousNode();
}

void CTreeNodeContainer::Paint(Gfx::Canvas& Canvas) {
  CControl::Paint(Canvas);
  const int32_t Width = ContentView->GetWidth();
  if (mFocused || mHovered) {
    Canvas.DrawRect(Gfx::Rect::FromSize(0, 0, Width, RowHeight),
                    {.Color = mFocused ? Theme::FocusHighlight : Theme::HoverHighlight});
  }
  if (mHovered && mActionImage && mHoverActionImage) {
    if (const SharedImage Action = Load(mOnActionSpot ? mHoverActionImage : mActionImage)) {
      DrawInRow(Canvas, *Action, RowSpot::ImageX(Width, Action->Width()));
    }
  }
  if (mExpandable) {
    if (const SharedImage Arrow = Load(mExpanded ? mExpandedImage : mCollapsedImage)) DrawInRow(Canvas, *Arrow, 0);
  }
}

void CTreeNodeContainer::OnClick(const PointerEvent& Event) {
  if (Event.X <= Theme::TreeIndent) {
    if (mExpandable) SetExpanded(!mExpanded);
  } else if (RowSpot::IsClicked(Event, ContentView->GetWidth(), RowHeight)) {
    Activate();
  }
}

void CTreeNodeContainer::OnPointerEnter(const PointerEvent& Event) {
  const bool OnSpot = RowSpot::IsHovered(Event, ContentView->GetWidth(), RowHeight);
  if (!IsEnabled() || (mHovered && OnSpot == mOnActionSpot)) return;
  mOnActionSpot = OnSpot;
  CControl::OnPointerEnter(Event);
  GetView()->RequestRender();
}

void CTreeNodeContainer::OnPointerLeave(const PointerEvent& Event) {
  if (!IsEnabled() && !mHovered) return;
  mOnActionSpot = false;
  CControl::OnPointerLeave(Event);
  GetView()->RequestRender();
}

bool CTreeNodeContainer::OnKey(InputAction Action) {
  switch (Action) {
    case InputAction::Left:
    case InputAction::Right:
      if (!mExpandable) return CControl::OnKey(Action);
      SetExpanded(Action == InputAction::Right);
      return true;
    case InputAction::Up:
    case InputAction::Down:
      if (const CTreeNodeContainer* Node = FindNeighbourNode(*ArrowDirection(Action))) MoveFocus(Node->GetView());
      return true;
    case InputAction::PageUp: Page(Direction::Backward); return true;
    case InputAction::PageDown: Page(Direction::Forward); return true;
    case InputAction::Tab: return CControl::OnKey(Action);
    case InputAction::Enter: Activate(); return true;
    default: return false;
  }
}

// Walks the focus from node to node until the list has scrolled by a page, or the nodes run out.
void CTreeNodeContainer::Page(Direction Way) {
  const Ref List = FindEnclosingList();
  if (!List) return;
  const CView* Items = List->GetContentView();
  const int32_t StartY = Items->GetY();
  const int32_t Visible = List->ContentView->GetHeight();
  const int32_t Hidden = Way == Direction::Forward ? Items->GetHeight() + StartY - Visible : -StartY;
  const int32_t Length = std::min(Hidden, Visible);

  const auto Scrolled = [&] { return Way == Direction::Forward ? StartY - Items->GetY() : Items->GetY() - StartY; };
  for (Ref Node = this; Scrolled() < Length;) {
    Node = Node->FindNeighbourNode(Way);
    if (!Node) return;
    MoveFocus(Node->GetView());
    CDeferredTaskList::GetInstance().RunPending();
  }
}

void CTreeNodeContainer::ScrollRowIntoView() {
  auto* List = FindEnclosingList();
  if (!List) return;
  const Gfx::IntRect Window = List->ContentView->GetBounds();
  const int32_t Top = GetView()->GetAbsY();
  const int32_t Shift = std::max(Window.Top - Top, std::min(Window.Bottom - (Top + RowHeight), 0));
  if (Shift != 0) List->ScrollTo(List->GetContentView()->GetY() + Shift);
}

void CTreeNodeContainer::OnFocusGained() {
  CControl::OnFocusGained();
  ScrollRowIntoView();
  GetView()->RequestRender();
  ReportIfInteractive(CONTROL_EVENT_FOCUS_IN, true);
}

void CTreeNodeContainer::OnFocusLost() {
  CControl::OnFocusLost();
  GetView()->RequestRender();
  ReportIfInteractive(CONTROL_EVENT_FOCUS_OUT, false);
}

// Every level starts one indent further right and is one indent narrower, so all rows end at the same edge.
void CTreeNodeContainer::OnWidthChanged() {
  const CView* Parent = GetView()->GetParent();
  if (!Parent) return;
  ContentView->SetWidth(Parent->GetWidth() - Theme::TreeIndent);
  mChildren->SetWidth(ContentView->GetWidth());
}

void CTreeNodeContainer::OnHeightChanged() {
  const CView* View = GetView();
  SetContentHeight(View->GetFitHeight() ? mLayout->GetContentHeight() : View->GetHeight() - 2 * GetInsetY());
}

void CTreeNodeContainer::SetContentHeight(int32_t Height) {
  if (Height == mChildren->GetHeight()) return;
  mChildren->SetHeight(Height);
  ContentView->SetHeight(Height);
}

void CTreeNodeContainer::OnEvent(WIDGET_EVENT Event) {
  switch (Event) {
    case EVENT_REORDER: return ReorderAmongSiblings(GetView());
    case EVENT_NAV_UP:
    case EVENT_NAV_DOWN: OnKey(NavigationKey(Event)); return;
    case EVENT_FOCUS_SHOWN:
    case EVENT_NAV_TAB: return GetView()->PostEventToAncestor(Event);
    case EVENT_COLLAPSE:
    case EVENT_EXPAND:
      // When the whole tree folds or unfolds, the list starts over at its first row.
      if (const auto* List = FindEnclosingList(); List && List->GetFirstItem() == GetView()) {
        GetView()->GainFocus();
        mFocused = NavigateFocus(FocusTarget::Focused) == GetView();
      }
      return SetExpanded(Event == EVENT_EXPAND);
    case EVENT_FOCUS_IN:
      mChildren->SetFocusLink(gScrollTarget);
      gScrollTarget = GetView();
      return GetView()->PostEventToAncestor(Event);
    default: return;
  }
}
