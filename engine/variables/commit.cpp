#include "engine/variables/commit.h"

#include <algorithm>

#include "engine/events.h"
#include "engine/hooks.h"
#include "engine/messages.h"
#include "engine/questions/conditions.h"
#include "engine/startup/setup_data.h"
#include "engine/state.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "engine/variables/orders.h"
#include "platform/uefi/event.h"
#include "platform/uefi/trace.h"
#include "resources/string_ids.h"

namespace {

bool HasQuestions(size_t Index) {
  return std::ranges::any_of(gPageTable, [&](const PAGE_RECORD& Page) {
    return Page.HiiHandle && std::ranges::count(Page.Controls, Index, &CONTROL_RECORD::VariableIndex) > 0;
  });
}

// An EFI variable outlives the form set that declared it last when the board, or another form set, has it too.
bool IsOrphaned(size_t Index) {
  const VARIABLE_RECORD& Record = gVariableList[Index];
  if (!IsFormSetRemoved(Record.HiiHandle)) return false;
  return !IsDirectVariable(Index, Record) || (Index >= gSetupData.Variables.size() && !HasQuestions(Index));
}

// Every store is written, edited or not, and some drivers refuse every write. That must not trap the user in setup.
bool HoldsEdit(size_t Index, const Bytes& Entry) {
  const Bytes Stored = ReadVariableFromStore(Index);
  if (!Stored.empty()) return Entry != Stored;
  return Index >= gStdDefaultsCache.size() || Entry != gStdDefaultsCache[Index];
}

EFI_STATUS CommitVariable(size_t Index) {
  const Bytes Entry = GetCachedVariable(Index);
  if (Entry.empty() || IsOrphaned(Index)) return EFI_SUCCESS;
  Trace("engine: saving %s", gVariableList[Index].Name);
  switch (Index) {
    case VarIndex::BootOrder: return SaveOptionOrder(OptionKind::Boot, Entry);
    case VarIndex::DriverOrder: return SaveOptionOrder(OptionKind::Driver, Entry);
    case VarIndex::LegacyDevOrder: return SaveLegacyDevOrder(Entry);
  }
  const EFI_STATUS Status = WriteVariableToStore(Index, Entry);
  if (!EFI_ERROR(Status)) return EFI_SUCCESS;
  Trace("engine: writing %s failed: %r", gVariableList[Index].Name, Status);
  return HoldsEdit(Index, Entry) ? Status : EFI_SUCCESS;
}

}  // namespace

EFI_STATUS CommitSetupChanges() {
  if (ReportNoSubmitIf()) return EFI_ABORTED;
  SignalNamedEvent(BeforeSaveEvent);
  if (const auto ResetFlag = FindResetFlagVariable(); ResetFlag && gResetRequired) {
    SetCachedValue<uint16_t>(*ResetFlag, 0, 1);
  }

  EFI_STATUS Result = EFI_SUCCESS;
  const auto Note = [&](EFI_STATUS Status) {
    if (!EFI_ERROR(Result)) Result = Status;
  };
  for (size_t Index = 0; Index < gVariableList.size(); ++Index) Note(CommitVariable(Index));
  Note(CommitOptionDeletions());

  CallHook(HOOK_AFTER_SAVE_CHANGES);
  SignalNamedEvent(AfterSaveEvent);
  Trace("engine: saved: %r", Result);
  if (EFI_ERROR(Result)) ShowEngineMessage(Str::SubmitError, Format(GetHiiString(Str::SettingsNotSaved), Result));
  return Result;
}
