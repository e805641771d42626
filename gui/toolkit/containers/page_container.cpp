#include "gui/toolkit/containers/page_container.h"

#include <utility>

#include "gui/toolkit/containers/horizontal_list_container.h"
#include "gui/toolkit/loop/application.h"
#include "gui/toolkit/views/root_element.h"

namespace {

// What a container does with a navigation event.
enum class Move : uint8_t { Drop, PassUp, Wrap, StopAtEnd, PassUpAtEnd };

struct NavigationRule {
  Move Sideways;
  Move Up;
  Move Down;
  Move Tab = Move::PassUp;
};

constexpr NavigationRule RuleOf(NAV_MODE Mode) {
  using enum Move;
  switch (Mode) {
    case NAV_MODE::Wrap: return {Wrap, Wrap, Wrap};
    case NAV_MODE::List: return {PassUpAtEnd, PassUpAtEnd, PassUpAtEnd};
    case NAV_MODE::WrapPassDown: return {Wrap, Drop, PassUp};
    case NAV_MODE::WrapPassUp: return {Wrap, PassUp, Drop};
    case NAV_MODE::WrapPassVertical: return {Wrap, PassUp, PassUp};
    case NAV_MODE::Closed: return {StopAtEnd, Drop, Drop};
    default: return {PassUpAtEnd, Drop, Drop, Wrap};
  }
}

constexpr Move MoveFor(NAV_MODE Mode, WIDGET_EVENT Event) {
  switch (Event) {
    case EVENT_NAV_LEFT:
    case EVENT_NAV_RIGHT: return RuleOf(Mode).Sideways;
    case EVENT_NAV_UP: return RuleOf(Mode).Up;
    case EVENT_NAV_DOWN: return RuleOf(Mode).Down;
    case EVENT_NAV_TAB: return RuleOf(Mode).Tab;
    default: return Move::Drop;
  }
}

}  // namespace

CPageContainer::CPageContainer(CView* Parent) : CControl(Parent) {
  SetClassName(ClassName);
  // The children live in the view itself; a page that fits them must not count this one.
  ContentView->SetVisible(false);
}

CPageContainer::~CPageContainer() {
  if (mTransition.IsActive()) gUiSettled = true;
}

void CPageContainer::ApplyProperties(const PropertyList& Properties) {
  CControl::ApplyProperties(Properties);
  Properties.Read(Prop::NavigationMode, mNavigationMode);
  Properties.Apply(Prop::ClipChildren, GetView(), &CView::SetClipChildren);
  if (const auto Ticks = Properties.Get(Prop::TimerTicks)) {
    mTimer = CTimerManager::GetInstance().AddViewTimer(GetView(), *Ticks);
  }
}

bool CPageContainer::OnKey(InputAction Action) { return WalkFocusChain(Action) || OfferKeyToOwner(Action); }

bool CPageContainer::WalkFocusChain(InputAction Action) {
  const auto Step = [](FocusTarget Neighbour, FocusTarget OtherEnd) {
    return MoveFocus(NavigateFocus(Neighbour)) || MoveFocus(NavigateFocus(OtherEnd));
  };
  switch (Action) {
    case InputAction::Left:
    case InputAction::Up: return Step(FocusTarget::Previous, FocusTarget::Newest);
    case InputAction::Right:
    case InputAction::Down:
    case InputAction::Tab: return Step(FocusTarget::Next, FocusTarget::Oldest);
    case InputAction::Home: CApplication::GetInstance().FocusFirst(); return true;
    case InputAction::End: return FocusLast();
    default: return false;
  }
}

bool CPageContainer::FocusLast() {
  const Ref<CView> Self = GetView();
  Ref<CView> View = NavigateFocus(FocusTarget::NewestEnabled);
  if (!MoveFocus(View)) return false;
  // A list on the way up takes the key and scrolls to its end.
  while (View && View.Get() != Self.Get() && !View->OnKey(InputAction::End)) View = View->GetParent();
  return true;
}

bool CPageContainer::OfferKeyToOwner(InputAction Action) {
  ControlEvent Event{.Code = CONTROL_EVENT_KEY, .Action = Action, .Character = GetLastChar()};
  if (Action == InputAction::Enter) Event.Code = CONTROL_EVENT_ACTIVATE;
  if (Action == InputAction::Escape) Event.Code = CONTROL_EVENT_CANCEL;
  Report(Event);
  return Event.Handled;
}

bool CPageContainer::IsAttached() const { return GetView()->GetParent() != nullptr; }

bool CPageContainer::IsTopLevel() const {
  const CView* Above = GetView()->GetParent();
  while (Above && !Above->GetElement()) Above = Above->GetParent();
  return Above == CRootElement::GetInstance().GetView();
}

void CPageContainer::OnEvent(WIDGET_EVENT Event) {
  if (!IsAttached()) return;
  if (mNavigationMode == NAV_MODE::PassAll) {
    GetView()->PostEventToAncestor(Event);
  } else if (Event == EVENT_FOCUS_IN) {
    LinkFocusedChild();
    if (mNavigationMode != NAV_MODE::Row) GetView()->AdvanceCurrent();
  } else if (Event == EVENT_REFRESH) {
    GetView()->RequestRender();
    GetView()->PostEventToAncestor(Event);
  } else {
    Navigate(Event);
  }
}

void CPageContainer::Navigate(WIDGET_EVENT Event) {
  const Move Rule = MoveFor(mNavigationMode, Event);
  if (Rule == Move::Drop) return;
  if (Rule != Move::PassUp) {
    const Direction Way = ArrowDirection(NavigationKey(Event)).value_or(Direction::Forward);
    if (MoveFocus(FindNeighbour(Way))) return;
    // Above a top-level page there is nobody to pass the event to.
    if (Rule == Move::Wrap || (mNavigationMode != NAV_MODE::Row && IsTopLevel())) {
      MoveFocus(FindFromEnd(Way));
      return;
    }
    if (Rule == Move::StopAtEnd) return;
  }
  GetView()->PostEventToAncestor(Event);
}

void CPageContainer::StartTransition(PageTransition Kind, void (*Arrived)()) {
  StopTransition();
  if (!mHomeX) mHomeX = GetView()->GetX();
  mTransitionKind = Kind;
  mArrived = Arrived;
  GetView()->SetVisible(true);
  OnAnimationStep(OwnAnimationId, 0);
  mTransition.Start();
  gUiSettled = false;
}

void CPageContainer::StopTransition() {
  if (!mTransition.IsActive()) return;
  mTransition.Stop();
  ReturnHome();
}

void CPageContainer::ReturnHome() {
  GetView()->SetAlpha(Gfx::OpaqueAlpha);
  GetView()->SetX(*mHomeX);
  gUiSettled = true;
  if (const auto Arrived = std::exchange(mArrived, nullptr)) Arrived();
}

void CPageContainer::OnAnimationStep(uint32_t Id, double Fraction) {
  if (Id != OwnAnimationId) return CControl::OnAnimationStep(Id, Fraction);
  CView* View = GetView();
  if (mTransitionKind == PageTransition::FadeOut) {
    View->SetAlpha(Interpolate(Gfx::OpaqueAlpha, 0, Fraction));
  } else {
    View->SetX(Interpolate(*mHomeX + View->GetWidth(), *mHomeX, Fraction));
  }
}

void CPageContainer::OnAnimationEnd(uint32_t Id) {
  if (Id != OwnAnimationId) return;
  if (mTransitionKind == PageTransition::FadeOut) GetView()->SetVisible(false);
  ReturnHome();
}

CVorlanSetupPageContainer::CVorlanSetupPageContainer(CView* Parent) : CPageContainer(Parent) {
  SetClassName(ClassName);
}

void CVorlanSetupPageContainer::OnEvent(WIDGET_EVENT Event) {
  if (!IsAttached()) return;
  switch (Event) {
    case EVENT_NAV_LEFT:
    case EVENT_NAV_RIGHT: PassToTabs(NavigationKey(Event)); break;
    case EVENT_NAV_TAB: GetView()->PostEventToAncestor(Event); break;
    case EVENT_FOCUS_IN:
      LinkFocusedChild();
      GetView()->AdvanceCurrent();
      ReportCurrentItem();
      break;
    default: break;
  }
}

void CVorlanSetupPageContainer::PassToTabs(InputAction Action) {
  for (CView* Child : GetView()->Children()) {
    if (!ElementAs<CHorizontalListContainer>(Child)) continue;
    Child->OnKey(Action);
    return;
  }
}

void CVorlanSetupPageContainer::ReportCurrentItem() {
  const CView* Item = GetView()->GetFocusLink();
  if (!ElementAs<CPageContainer>(Item)) return;
  while (Item->GetFocusLink()) Item = Item->GetFocusLink();
  if (const CControl* Control = Item->GetElement() ? Item->GetElement()->AsControl() : nullptr) {
    ControlEvent Event{.Code = CONTROL_EVENT_CURRENT_CHANGED, .Item = Control->GetUserData()};
    Report(Event);
  }
}
