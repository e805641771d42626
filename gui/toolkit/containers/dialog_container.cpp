#include "gui/toolkit/containers/dialog_container.h"

void CDialogContainer::OnEvent(WIDGET_EVENT Event) {
  if (Event == EVENT_FOCUS_IN) {
    LinkFocusedChild();
    return GetView()->AdvanceCurrent();
  }
  const auto Way = Event == EVENT_NAV_TAB ? Direction::Forward : ArrowDirection(NavigationKey(Event));
  if (Way && !MoveFocus(FindNeighbour(*Way))) MoveFocus(FindFromEnd(*Way));
}
