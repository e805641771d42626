#include "engine/questions/refresh_events.h"

#include <utility>

#include "engine/forms/opcodes.h"
#include "engine/front_end.h"
#include "engine/questions/callbacks.h"
#include "engine/questions/values.h"
#include "engine/state.h"
#include "platform/uefi/event.h"

namespace {

struct RefreshEvent {
  CONTROL_RECORD Control;
  bool Signalled = false;
  Event Member{};
};

// Each entry is its event's context, so it must not move.
std::vector<std::unique_ptr<RefreshEvent>> gRefreshEventList;

void Refresh(const CONTROL_RECORD& Control) {
  RefreshControlValue(Control);
  if (Control.IsInteractive()) {
    SaveControlValue(&Control);
    CallQuestionCallback(Control, EFI_BROWSER_ACTION_CHANGING);
  }
  OnTextSetupPageRefreshed(Control.PageIndex);
}

}  // namespace

bool ProcessRefreshEvents() {
  bool CurrentPageChanged = false;
  for (size_t I = 0; I < gRefreshEventList.size(); ++I) {
    if (!std::exchange(gRefreshEventList[I]->Signalled, false)) continue;
    const CONTROL_RECORD Control = gRefreshEventList[I]->Control;
    Refresh(Control);
    CurrentPageChanged |= Control.PageIndex == gCurrentPageIndex;
  }
  return CurrentPageChanged;
}

EFI_STATUS CreateRefreshEvent(const CONTROL_RECORD& Control) {
  const ConstOpcode RefreshId = FindInScope(Control.Question, IfrOp::RefreshId);
  if (!RefreshId) return EFI_NOT_FOUND;
  auto Entry = std::make_unique<RefreshEvent>(RefreshEvent{Control});
  Entry->Member = Event::OnGroup(IfrAs<EFI_IFR_GUID>(RefreshId).Guid, SetFlagOnEvent, &Entry->Signalled);
  if (!Entry->Member) return EFI_UNSUPPORTED;
  gRefreshEventList.push_back(std::move(Entry));
  return EFI_SUCCESS;
}

void CloseRefreshEvents(EFI_HII_HANDLE HiiHandle) {
  std::erase_if(gRefreshEventList, [&](const auto& Entry) { return Entry->Control.HiiHandle == HiiHandle; });
}

void CloseAllRefreshEvents() { gRefreshEventList.clear(); }
