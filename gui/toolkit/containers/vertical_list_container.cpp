#include "gui/toolkit/containers/vertical_list_container.h"

#include "gui/toolkit/render/screen.h"

CVerticalListContainer::CVerticalListContainer(CView* Parent)
    : CControl(Parent),
      mScrollBar(Create<CScrollBar>(ContentView, Orientation::Vertical)),
      mItems(CView::Create(mScrollBar->GetView())) {
  SetClassName(ClassName);
  mItems->SetFitHeight(true);
  mItems->SetGathersLayouts(true);
  mItems->SetLayout(mLayout);
  mScrollBar->SetContent(mItems);
}

void CVerticalListContainer::ApplyProperties(const PropertyList& Properties) {
  CControl::ApplyProperties(Properties);
  mLayout->StartOffset = ScaleX(mLayoutStyle.StartMargin);
  mLayout->Spacing = ScaleX(mLayoutStyle.Spacing);
  mItems->Relayout();
}

void CVerticalListContainer::OnWidthChanged() {
  CControl::OnWidthChanged();
  mScrollBar->GetView()->SetWidth(ContentView->GetWidth());
  mItems->SetWidth(ContentView->GetWidth());
}

void CVerticalListContainer::OnHeightChanged() {
  CControl::OnHeightChanged();
  if (!mItems->GetFitHeight()) mItems->SetHeight(ContentView->GetHeight());
  mScrollBar->GetView()->SetHeight(ContentView->GetHeight());
}

bool CVerticalListContainer::OnKey(InputAction Action) {
  switch (Action) {
    case InputAction::Up: Step(Direction::Backward); return true;
    case InputAction::Down: Step(Direction::Forward); return true;
    case InputAction::PageUp: Page(Direction::Backward); return true;
    case InputAction::PageDown: Page(Direction::Forward); return true;
    case InputAction::Home: MoveFocus(ScrollToEnd(Direction::Backward)); return true;
    case InputAction::End: MoveFocus(ScrollToEnd(Direction::Forward)); return true;
    default: return false;
  }
}

void CVerticalListContainer::OnEvent(WIDGET_EVENT Event) {
  switch (Event) {
    case EVENT_REORDER: ReorderAmongSiblings(GetView()); return GetView()->RequestRender();
    case EVENT_FOCUS_SHOWN: return ShowFocusedItem();
    case EVENT_FOCUS_IN: LinkFocusedChild(); return GetView()->AdvanceCurrent();
    case EVENT_FOCUS_OUT: return;
    default:
      if (!OnKey(NavigationKey(Event))) GetView()->PostEventToAncestor(Event);
  }
}

void CVerticalListContainer::ScrollTo(int32_t ContentY) {
  StopScrolling();
  mScrollBar->StopFling();
  mItems->SetY(ContentY);
}

void CVerticalListContainer::ShowLastItem() {
  const Ref Last = ScrollToEnd(Direction::Forward);
  if (!Last || Last == NavigateFocus(FocusTarget::Focused)) return;
  Last->GainFocus();
  Last->LoseFocus();
}

CView* CVerticalListContainer::FindVisibleItem(Direction Way) const {
  const bool Forward = Way == Direction::Forward;
  CView* Item = Forward ? mItems->GetFirstChild() : mItems->GetLastChild();
  while (Item && !Item->IsVisible()) Item = Forward ? Item->GetNextSibling() : Item->GetPrevSibling();
  return Item;
}

CView* CVerticalListContainer::ScrollToEnd(Direction Way) {
  const bool ToTop = Way == Direction::Backward;
  const Direction Inwards = ToTop ? Direction::Forward : Direction::Backward;
  const CView* Item = FindVisibleItem(Inwards);
  if (Item && mItems->GetHeight() > ContentView->GetHeight()) {
    mScrollBar->StopFling();
    AnimateIntoView(mItems, Item, ContentView, mLayout->Spacing, Orientation::Vertical,
                    ToTop ? ScrollEdge::Leading : ScrollEdge::Trailing);
  } else if (mItems->GetY() < 0) {
    ScrollTo(0);  // The list has shrunk since it was scrolled.
  }
  return FindFromEnd(Inwards);
}

void CVerticalListContainer::Step(Direction Way) {
  if (!GetView()->GetFocusLink()) return;
  CView* Target = FindNeighbour(Way);
  if (Target) {
    mScrollBar->StopFling();
    Reveal(mItems, Target, ScaleY(mLayoutStyle.Spacing), Orientation::Vertical);
  }
  MoveFocus(Target ? Target : ScrollToEnd(Way));
}

// An item that is cut by the edge towards which the list pages is shown whole on the next page.
int32_t CVerticalListContainer::GetPageLength(Direction Way) const {
  const Gfx::IntRect Window = GetView()->GetBounds();
  const int32_t Edge = Way == Direction::Forward ? Window.Bottom : Window.Top;
  for (const CView* Item : mItems->Children()) {
    const Gfx::IntRect Bounds = Item->GetBounds();
    if (!Item->IsVisible() || Bounds.Top >= Edge || Bounds.Bottom <= Edge) continue;
    const int32_t Length = Way == Direction::Forward ? Bounds.Top - Window.Top : Window.Bottom - Bounds.Bottom;
    if (Length > 0) return Length;
  }
  return Window.Height();
}

void CVerticalListContainer::Page(Direction Way) {
  const int32_t Overhang = mItems->GetHeight() - GetView()->GetHeight();
  const int32_t Y = mItems->GetY();
  const int32_t Distance = std::min(GetPageLength(Way), Way == Direction::Forward ? Overhang + Y : -Y);
  if (Overhang < 0 || Distance <= 0) return;
  ScrollTo(Way == Direction::Forward ? Y - Distance : Y + Distance);
  FocusTopOfPage();
}

void CVerticalListContainer::FocusTopOfPage() {
  const Gfx::IntRect Window = GetView()->GetBounds();
  for (CView* Item : mItems->Children()) {
    CView* Target = CView::FindFocusableForward(Item);
    if (Target && Target->GetAbsY() > Window.Top && Target->GetAbsY() < Window.Bottom) {
      MoveFocus(Target);
      return;
    }
  }
}

void CVerticalListContainer::ShowFocusedItem() {
  // While the news of a focus change climbs the tree, the containers put themselves in the focused view's place.
  const CView* Item = gScrollTarget;
  if (!Item || !Item->IsInside(mItems)) Item = NavigateFocus(FocusTarget::Focused);
  if (!Item || !Item->IsInside(mItems)) return;

  const Gfx::IntRect Window = ContentView->GetBounds();
  // The whole item comes into sight, with the room above its focused part, if it fits; the first one as the list
  // began, with the room before it.
  const CView* Whole = Item;
  while (Whole->GetParent() != mItems) Whole = Whole->GetParent();
  if (Whole->GetHeight() <= Window.Height()) Item = Whole;
  const bool Above = Item->GetAbsY() < Window.Top;
  if (!Above && Item->GetBounds().Bottom <= Window.Bottom) return;
  mScrollBar->StopFling();
  const bool First = Item == FindVisibleItem(Direction::Forward);
  PlaceIntoView(mItems, Item, ContentView, Above && First ? Item->GetY() : ScaleY(mLayoutStyle.Spacing),
                Above ? ScrollEdge::Leading : ScrollEdge::Trailing);
}
