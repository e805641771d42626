/*
 * Turns style properties into stored looks, geometry and pictures, and works out the present look
 * from the pointer, focus and enabled state. Pointer and focus handlers change their flag first
 * and then post an event to the ancestor view; `CReactiveControl` refreshes the look after that.
 * Reports to the owner go through one callback, during which the control holds a reference to
 * itself. Focus climbs by way of the shared `gScrollTarget`: a focused control puts its view
 * there, and a container that links it puts its own view in its place. Scrolling moves a content
 * view until an item's edge meets the viewport's.
 */
#include "gui/toolkit/controls/control.h"

#include <utility>

#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/render/screen.h"
#include "gui/toolkit/text/text_element.h"
#include "gui/toolkit/views/root_element.h"

bool gUiSettled = true;

namespace {

// Read in both directions: `OnKey` turns a key into its event, and `NavigationKey` turns the event
// back into the key. Each key and each event therefore appears only once.
constexpr std::pair<InputAction, WIDGET_EVENT> NavigationKeys[] = {
    {InputAction::Left, EVENT_NAV_LEFT},      {InputAction::Right, EVENT_NAV_RIGHT},
    {InputAction::Up, EVENT_NAV_UP},          {InputAction::Down, EVENT_NAV_DOWN},
    {InputAction::PageUp, EVENT_NAV_PAGE_UP}, {InputAction::PageDown, EVENT_NAV_PAGE_DOWN},
    {InputAction::Home, EVENT_NAV_HOME},      {InputAction::End, EVENT_NAV_END},
    {InputAction::Tab, EVENT_NAV_TAB},
};

template <typename T>
using LookKeys = std::array<PropertyKey<T>, std::size(AllLooks)>;

// The keys are in the order of `AllLooks`.
template <typename T>
void ReadLooks(const PropertyList& Properties, const LookKeys<T>& Keys, PerLook<T>& Table) {
  for (size_t Index = 0; Index < Keys.size(); ++Index) Properties.Read(Keys[Index], Table[AllLooks[Index]]);
}

// How far the content has to move for an edge of the item to lie `Margin` inside that edge of the viewport.
int32_t ScrollDistance(const CView* Item, const CView* Viewport, int32_t Margin, Orientation Axis, ScrollEdge Edge) {
  // A positive result moves the content down or right. With a viewport top of 100, a margin of 10
  // and an item top of 80, the leading distance is 110 - 80 = 30.
  const Gfx::IntRect Inner = Item->GetBounds();
  const Gfx::IntRect Outer = Viewport->GetBounds().Outset(-Margin);
  if (Axis == Orientation::Vertical)
    return Edge == ScrollEdge::Leading ? Outer.Top - Inner.Top : Outer.Bottom - Inner.Bottom;
  return Edge == ScrollEdge::Leading ? Outer.Left - Inner.Left : Outer.Right - Inner.Right;
}

}  // namespace

std::optional<Direction> ArrowDirection(InputAction Action) {
  if (Action == InputAction::Left || Action == InputAction::Up) return Direction::Backward;
  if (Action == InputAction::Right || Action == InputAction::Down) return Direction::Forward;
  return std::nullopt;
}

InputAction NavigationKey(WIDGET_EVENT Event) {
  for (const auto& [Key, KeyEvent] : NavigationKeys) {
    if (KeyEvent == Event) return Key;
  }
  return InputAction::None;
}

// Replaces the frame and the insets of 30 that the base class starts with, and takes back its
// claim that the view has content.
CControl::CControl(CView* Parent) : CDraggableElement(Parent) {
  CornerRadius = 0;
  FrameInset = Theme::FrameInset;
  OverlayColour = 0;
  OutlineColour = 0;
  SetInsets(0, 0);

  CView* View = GetView();
  View->SetHitTarget(true);
  View->SetPaintFill(false);
  View->SetPaintOutline(false);
  View->SetHasContent(false);
}

// The view flags come before the geometry, because the size of the content view depends on the fit
// flags as well as on the insets.
void CControl::ApplyProperties(const PropertyList& Properties) {
  FontKey = Properties.Get(Prop::Font);
  Properties.Read(Prop::FontSize, FontSize);
  ApplyViewFlags(Properties);
  ApplyGeometry(Properties);
  ApplyColours(Properties);
  ApplyPictures(Properties);
  ApplyLayoutStyle(Properties);
}

void CControl::ApplyViewFlags(const PropertyList& Properties) {
  CView* View = GetView();
  Properties.Apply(Prop::Alpha, View, &CView::SetAlpha);
  Properties.Apply(Prop::FitHeight, View, &CView::SetFitHeight);
  Properties.Apply(Prop::FitWidth, View, &CView::SetFitWidth);
  Properties.Apply(Prop::FitBoth, View, &CView::SetFitBoth);
  Properties.Apply(Prop::Interactive, View, &CView::SetInteractive);
  Properties.Apply(Prop::ChainEnabled, View, &CView::SetChainEnabled);
  Properties.Apply(Prop::KeysToNextEntry, View, &CView::SetKeysToNextEntry);
  Properties.Apply(Prop::PaintFill, View, &CView::SetPaintFill);
  Properties.Apply(Prop::PaintOutline, View, &CView::SetPaintOutline);
  Properties.Apply(Prop::PaintGlow, View, &CView::SetPaintGlow);
}

// A style may give one inset or one dimension alone; the other keeps its present value. The insets
// are set before the size, so that the content view's length is worked out with the new ones: a
// width of 200 with an inset of 10 leaves 180.
void CControl::ApplyGeometry(const PropertyList& Properties) {
  CView* View = GetView();
  const auto InsetX = Properties.Get(Prop::InsetX);
  const auto InsetY = Properties.Get(Prop::InsetY);
  const int32_t Width = Properties.Get(Prop::Width).value_or(View->GetWidth());
  const int32_t Height = Properties.Get(Prop::Height).value_or(View->GetHeight());
  if (InsetX || InsetY) SetInsets(InsetX.value_or(GetInsetX()), InsetY.value_or(GetInsetY()));
  Properties.Apply(Prop::X, View, &CView::SetX);
  Properties.Apply(Prop::Y, View, &CView::SetY);
  View->SetSize(Width, Height);
}

// Each key list runs normal, focus, disabled, hover, hover with focus. The refresh at the end
// names the base class, so a subclass's override does not run while the style is still being
// applied.
void CControl::ApplyColours(const PropertyList& Properties) {
  using namespace Prop;
  ReadLooks<uint32_t>(Properties,
                      {Prop::TextColour, FocusTextColour, DisabledTextColour, HoverTextColour, HoverFocusTextColour},
                      TextColour);
  ReadLooks<uint32_t>(Properties,
                      {Background, FocusBackground, DisabledBackground, HoverBackground, HoverFocusBackground},
                      BackgroundColour);
  ReadLooks<uint32_t>(Properties, {Outline, FocusOutline, DisabledOutline, HoverOutline, HoverFocusOutline},
                      OutlineColours);
  ReadLooks<uint32_t>(Properties, {Fill, FocusFill, DisabledFill, HoverFill, HoverFocusFill}, OverlayColours);
  Properties.Read(Prop::CurrentTextColour, CurrentTextColour);
  Properties.Apply(Background, GetView(), &CView::SetBackgroundColour);
  // Containers never refresh their look, yet may have a frame.
  CControl::RefreshVisualState();
}

void CControl::ApplyPictures(const PropertyList& Properties) {
  using namespace Prop;
  ReadLooks<ImageRef>(Properties, {Prop::Icon, FocusIcon, DisabledIcon, HoverIcon, HoverFocusIcon}, Icon);
  if (const auto Picture = Properties.Get(Prop::Image)) SetNormalImage(*Picture);
  if (const auto Picture = Properties.Get(FocusImage)) SetFocusImage(*Picture);
  if (const auto Picture = Properties.Get(HoverImage)) SetHoverImage(*Picture);
  Properties.Read(HoverFocusImage, Image.HoverFocus);
  // This tests the stored picture and not the property, so a picture that was set earlier is shown
  // too.
  if (Image.Normal) GetView()->SetImageResource(Image.Normal);
}

void CControl::ApplyLayoutStyle(const PropertyList& Properties) {
  Properties.Read(Prop::Direction, mLayoutStyle.Axis);
  Properties.Read(Prop::ExtraBreadth, mLayoutStyle.ExtraBreadth);
  Properties.Read(Prop::LeftMargin, mLayoutStyle.LeftMargin);
  Properties.Read(Prop::TopMargin, mLayoutStyle.TopMargin);
  Properties.Read(Prop::HGap, mLayoutStyle.HGap);
  Properties.Read(Prop::VGap, mLayoutStyle.VGap);
  Properties.Read(Prop::StartMargin, mLayoutStyle.StartMargin);
  Properties.Read(Prop::Spacing, mLayoutStyle.Spacing);
}

// The state is stored first because `IsEnabled` reads it. A grayed control stays visible but
// cannot take the focus.
void CControl::SetState(ITEM_STATE State) {
  mState = State;
  CView* View = GetView();
  const bool Visible = State != ITEM_STATE_HIDDEN;
  if (View->IsVisible() != Visible) View->SetVisible(Visible);
  View->SetFocusable(IsEnabled());
}

// Reads both the interactive flag and the state, so it belongs after `SetInteractive` and
// `SetState` when a control is bound.
void CControl::UpdateFocusEntry() {
  if (GetView()->IsInteractive()) CFocusChain::GetInstance().AddEntry(GetView(), IsEnabled());
}

// Disabled wins over hover and focus. `ForceDisabledLook` changes only the look: `IsEnabled` does
// not consult it, so the control still reacts.
Look CControl::GetLook() const {
  if (mState == ITEM_STATE_GRAYED || ForceDisabledLook) return Look::Disabled;
  if (mHovered) return mFocused ? Look::HoverFocus : Look::Hover;
  return mFocused ? Look::Focus : Look::Normal;
}

void CControl::RefreshVisualState() {
  // `Shown` refers to the field that `Paint` draws with. A wanted colour of 0 leaves it alone, and
  // an equal one saves a repaint.
  const auto Show = [this](uint32_t& Shown, uint32_t Wanted) {
    if (Wanted == 0 || Wanted == Shown) return;
    Shown = Wanted;
    GetView()->RequestRender();
  };
  Show(OutlineColour, OutlineColours[GetLook()]);
  Show(OverlayColour, OverlayColours[GetLook()]);
}

void CControl::ApplyFont(CTextElement* Text) const {
  if (FontKey) Text->FontKey = FontKey;
  if (FontSize != 0) Text->FontSize = FontSize;
  Text->GetView()->RequestRender();
}

// A style without the property leaves the text's columns as they are, while a null list in the
// property clears them, since `ScaleColumns` returns an empty vector for it.
void CControl::ApplyColumns(const PropertyList& Properties, CTextElement* Text) {
  if (const auto Columns = Properties.Get(Prop::Columns)) Text->Columns = ScaleColumns(*Columns);
}

std::vector<TextColumn> CControl::ScaleColumns(const TextColumns* Columns) {
  std::vector<TextColumn> Scaled;
  if (!Columns) return Scaled;
  for (const TextColumn& Stop : Columns->Stops) Scaled.push_back({ScaleX(Stop.X), Stop.Align});
  return Scaled;
}

// If the focus colour is 0 and the text still has the disabled colour, the normal colour is used;
// from any other colour, a focus colour of 0 changes nothing.
void CControl::ShowTextColour(CTextElement* Text, Look Which) const {
  CView* View = Text->GetView();
  uint32_t Colour = TextColour[Which];
  // Keeping the previous colour must not leave an enabled control gray.
  if (Colour == 0 && View->GetForegroundColour() == TextColour.Disabled) Colour = TextColour.Normal;
  if (Colour != 0 && Colour != View->GetForegroundColour()) View->SetForegroundColour(Colour);
}

void CControl::ShowBackground(Look Which) {
  const uint32_t Colour = BackgroundColour[Which];
  // For the normal look, 0 is applied as well. Otherwise a background that hover or focus brought
  // in would stay after the control returns to normal.
  if (Colour == 0 && Which != Look::Normal) return;
  if (Colour != GetView()->GetBackgroundColour()) GetView()->SetBackgroundColour(Colour);
}

void CControl::ShowImage(CView* Target, const ImageRef& Picture) {
  if (!Picture) return;
  if (!Target->GetDrawImage()) Target->SetDrawImage(true);
  Target->SetImageResource(Picture);
}

// A repeated enter without a leave in between is dropped here, so ancestors get one hover event
// for it.
void CControl::OnPointerEnter(const PointerEvent&) {
  if (std::exchange(mHovered, true)) return;
  GetView()->PostEventToAncestor(EVENT_HOVER_IN);
  if (HasOwner() && GetView()->IsInteractive()) SetCursorShape(CursorShape::Hand);
}

void CControl::OnPointerLeave(const PointerEvent&) {
  mHovered = false;
  GetView()->PostEventToAncestor(EVENT_HOVER_OUT);
  if (HasOwner() && GetView()->IsInteractive()) SetCursorShape(CursorShape::Arrow);
}

bool CControl::OnKey(InputAction Action) {
  for (const auto& [Key, Event] : NavigationKeys) {
    if (Key != Action) continue;
    GetView()->PostEventToAncestor(Event);
    return true;
  }
  return false;
}

// `gScrollTarget` has to be set before the event goes out, since `LinkFocusedChild` in an
// enclosing container takes the child from it.
void CControl::OnFocusGained() {
  mFocused = true;
  gScrollTarget = GetView();
  GetView()->PostEventToAncestor(EVENT_FOCUS_IN);
}

void CControl::OnFocusLost() {
  mFocused = false;
  GetView()->PostEventToAncestor(EVENT_FOCUS_OUT);
}

// Passes focus events on towards outer containers. `gScrollTarget` is not touched, so the next
// container that links will link the view already stored there.
void CControl::OnEvent(WIDGET_EVENT Event) {
  if (Event == EVENT_FOCUS_SHOWN || Event == EVENT_FOCUS_IN || Event == EVENT_FOCUS_OUT) {
    GetView()->PostEventToAncestor(Event);
  }
}

// Null and the value with all bits set both count as no user data.
bool CControl::HasOwner() const {
  const auto Bits = reinterpret_cast<uintptr_t>(mUserData);
  return HasCallback() && Bits != 0 && Bits != UINTPTR_MAX;
}

void CControl::Report(ControlEvent& Event) {
  if (!mCallback) return;
  // The callback may drop the last other reference to this control; this one keeps it alive until
  // the call returns.
  const Ref<CControl> Hold = this;
  // The callback may bind this control anew, which replaces the callback itself.
  const ControlCallback Callback = mCallback;
  Callback(mUserData, Event);
}

// The event is a local, so whatever the callback writes into it is lost. A caller that needs an
// answer passes its own event to the other overload.
void CControl::Report(CONTROL_EVENT Code, ControlValue Value) {
  ControlEvent Event{Code, std::move(Value)};
  Report(Event);
}

void CControl::ReportIfInteractive(CONTROL_EVENT Code, ControlValue Value) {
  if (HasOwner() && GetView()->IsInteractive()) Report(Code, std::move(Value));
}

char16_t CControl::GetLastChar() { return CApplication::GetInstance().GetLastKey().UnicodeChar; }

uint16_t CControl::GetLastScanCode() { return CApplication::GetInstance().GetLastKey().ScanCode; }

bool CControl::MoveFocus(CView* Target) {
  if (Target) CApplication::GetInstance().SetFocus(Target);
  return Target != nullptr;
}

// Each linking container stores the view one linking level below it. For a button in a list in a
// panel, the list links the button, then puts itself in `gScrollTarget`, and the panel links the
// list.
void CControl::LinkFocusedChild() {
  GetView()->SetFocusLink(gScrollTarget);
  gScrollTarget = GetView();
  GetView()->PostEventToAncestor(EVENT_FOCUS_IN);
}

// The search starts at the link's sibling, so the linked view itself is not the starting
// candidate. It walks siblings, which is why the link should be an item of this container.
CView* CControl::FindNeighbour(Direction Way) const {
  const CView* Link = GetView()->GetFocusLink();
  if (!Link) return FindFromEnd(Way);
  return Way == Direction::Forward ? CView::FindFocusableForward(Link->GetNextSibling())
                                   : CView::FindFocusableBackward(Link->GetPrevSibling());
}

// Going forward starts at the first child and going backward at the last. Only a container may
// call this: the base `GetContentView` returns null, which is dereferenced here.
CView* CControl::FindFromEnd(Direction Way) const {
  const CView* Items = GetContentView();
  return Way == Direction::Forward ? CView::FindFocusableForward(Items->GetFirstChild())
                                   : CView::FindFocusableBackward(Items->GetLastChild());
}

// Both ends of the move are fixed before the animation starts. Content at -40 that has to move by
// 30 runs from -40 to -10, whatever happens to the item meanwhile.
void CControl::AnimateIntoView(CView* Content, const CView* Item, const CView* Viewport, int32_t Margin,
                               Orientation Axis, ScrollEdge Edge) {
  mScrolled = Content;
  mScrollAxis = Axis;
  mScrollFrom = Axis == Orientation::Vertical ? Content->GetY() : Content->GetX();
  mScrollTo = mScrollFrom + ScrollDistance(Item, Viewport, Margin, Axis, Edge);
  mScroll.Start();
}

void CControl::PlaceIntoView(CView* Content, const CView* Item, const CView* Viewport, int32_t Margin,
                             ScrollEdge Edge) {
  // A running scroll would overwrite the new position at its next step.
  StopScrolling();
  Content->SetY(Content->GetY() + ScrollDistance(Item, Viewport, Margin, Orientation::Vertical, Edge));
}

// Whether to scroll is decided without the margin, and how far with it. In a viewport from 0 to
// 200, an item from 190 to 220 sticks out by 20; with a margin of 10 the content moves by -30. An
// item that is just inside the edge does not move. The leading edge is tested first, so an item
// that sticks out at both ends is aligned by its start.
void CControl::Reveal(CView* Content, const CView* Item, int32_t Margin, Orientation Axis) {
  if (!Item->IsInside(Content)) return;
  // A scroll that is still under way could carry the item out of sight again.
  StopScrolling();
  if (ScrollDistance(Item, ContentView, 0, Axis, ScrollEdge::Leading) > 0) {
    AnimateIntoView(Content, Item, ContentView, Margin, Axis, ScrollEdge::Leading);
  } else if (ScrollDistance(Item, ContentView, 0, Axis, ScrollEdge::Trailing) < 0) {
    AnimateIntoView(Content, Item, ContentView, Margin, Axis, ScrollEdge::Trailing);
  }
}

void CControl::OnAnimationStep(uint32_t Id, double Fraction) {
  // Steps of a subclass's own animation carry another id. The content is held weakly, so it may be
  // gone before the scroll ends.
  if (Id != ScrollAnimationId || !mScrolled) return;
  const int32_t Position = Interpolate(mScrollFrom, mScrollTo, Fraction);
  mScrollAxis == Orientation::Vertical ? mScrolled->SetY(Position) : mScrolled->SetX(Position);
}

// The base call comes first because the look depends on the stored state. A hidden control is not
// refreshed; it catches up with the next state that shows it.
void CReactiveControl::SetState(ITEM_STATE State) {
  CControl::SetState(State);
  if (State != ITEM_STATE_HIDDEN) RefreshVisualState();
}

// The order matters: the base sets `mHovered`, which both the look and `ReportHover` read.
void CReactiveControl::OnPointerEnter(const PointerEvent& Event) {
  if (!IsEnabled() || mHovered) return;
  CControl::OnPointerEnter(Event);
  RefreshVisualState();
  OnHoverChanged(Event);
}

void CReactiveControl::OnPointerLeave(const PointerEvent& Event) {
  // A control that was grayed under the pointer still has to let go of it.
  if (!IsEnabled() && !mHovered) return;
  CControl::OnPointerLeave(Event);
  RefreshVisualState();
  OnHoverChanged(Event);
}

void CReactiveControl::OnFocusGained() {
  CControl::OnFocusGained();
  RefreshVisualState();
}

void CReactiveControl::OnFocusLost() {
  CControl::OnFocusLost();
  RefreshVisualState();
}

// Meant for use after `mHovered` has been updated, as in `OnHoverChanged`. Going through this
// class's own handlers instead would change the hover state and post the hover events again.
void CReactiveControl::PassHoverToParent(const PointerEvent& Event) {
  // NOLINTNEXTLINE(bugprone-parent-virtual-call): the element's own handlers are the ones that pass it up.
  mHovered ? CElement::OnPointerEnter(Event) : CElement::OnPointerLeave(Event);
}

// Enter counts as handled even when the control is disabled, so it goes no further. Other keys go
// to the base by name: a virtual call would come back here through the subclass's `OnKey` and
// never end.
bool CReactiveControl::ActivateOnEnter(InputAction Action) {
  if (Action != InputAction::Enter) return CControl::OnKey(Action);
  if (IsEnabled()) Activate();
  return true;
}
