#include "engine/variables/commit.h"

#include <algorithm>
#include <utility>

#include "engine/events.h"
#include "engine/front_end.h"
#include "engine/hooks.h"
#include "engine/messages.h"
#include "engine/questions/conditions.h"
#include "engine/startup/setup_data.h"
#include "engine/state.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "engine/variables/orders.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/event.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"
#include "platform/uefi/trace.h"
#include "resources/string_ids.h"

namespace {

constexpr uint64_t MomentMilliseconds = 500;
constexpr size_t Complete = 100;

size_t gOpenReports = 0;
EFI_STATUS gFirstFailure = EFI_SUCCESS;
std::vector<std::u16string> gUnsavedStores;

// A write that makes the store reclaim its space can take many seconds. Once the save has taken longer than a moment,
// a progress box says that it goes on, and follows it from store to store.
class SaveProgress {
 public:
  ~SaveProgress() {
    if (mShown) Show(ProgressBoxAction::Close, Complete);
  }

  void Step(size_t Done, size_t Total) {
    if (!mSlow || !Total) return;
    Show(mShown ? ProgressBoxAction::Update : ProgressBoxAction::Open, Done * Complete / Total);
    mShown = true;
  }

 private:
  static void EFIAPI OnMomentPassed(EFI_EVENT, void* Slow) { *static_cast<volatile bool*>(Slow) = true; }

  void Show(ProgressBoxAction Action, size_t Percent) {
    const auto* PostManager = LocateProtocol<POST_MANAGER_PROTOCOL>();
    if (!PostManager) return;
    const std::u16string Title = GetHiiString(Str::SavingSettings);
    PostManager->ShowPostProgressBox(Action, Title.c_str(), u"", nullptr, Percent, &mBox, nullptr);
  }

  volatile bool mSlow = false;
  bool mShown = false;
  void* mBox = nullptr;
  const Event mTimer = Event::CreateTimerEvent(TimerRelative, TimerMilliseconds(MomentMilliseconds), OnMomentPassed,
                                               const_cast<bool*>(&mSlow));
};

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

// Some drivers refuse every write of their store, edited or not. That must not trap the user in setup.
bool HoldsEdit(size_t Index, Bytes Entry) {
  auto Known = ReadStoredEntry(Index);
  if (!Known) return Index >= gStdDefaultsCache.size() || Entry != gStdDefaultsCache[Index];
  // Zeros past an entry's end are what its questions read there.
  const size_t Size = std::max(Known->size(), Entry.size());
  Known->resize(Size);
  Entry.resize(Size);
  return Entry != *Known;
}

// Another driver's form set, which the user knows by its title. Null for the board's own stores.
const FORMSET_RECORD* FindDriverFormSet(size_t Index) {
  const FORMSET_RECORD* FormSet = FindFormSet(gVariableList[Index].HiiHandle);
  return FormSet && FormSet->Counted && FormSet->Package ? FormSet : nullptr;
}

// Another driver may act on every configuration that it is handed: the HTTP boot driver adds a boot option each time.
// So its stores go to it only when they hold an edit; the board's stores and EFI variables are written on every save.
bool IsHandedOverUnchanged(size_t Index, const Bytes& Entry) {
  return !IsDirectVariable(Index, gVariableList[Index]) && FindDriverFormSet(Index) && !HoldsEdit(Index, Entry);
}

std::u16string FormSetTitle(EFI_HII_HANDLE HiiHandle) {
  EFI_STRING_ID Title = 0, Help = 0;
  if (EFI_ERROR(GetFormsetTitleAndHelp(HiiHandle, Title, Help))) return {};
  return GetHiiString(HiiHandle, Title);
}

// The forms whose drivers refused an edited store in this save, and the first refusal.
struct RefusedForms {
  std::vector<EFI_HII_HANDLE> Handles;
  EFI_STATUS Status = EFI_SUCCESS;
};
RefusedForms gRefusedForms;

void NoteRefusal(size_t Index, EFI_STATUS Status) {
  const FORMSET_RECORD* FormSet = FindDriverFormSet(Index);
  if (!FormSet) return SaveReport::NoteUnsaved(gVariableList[Index].Name, Status);
  if (!EFI_ERROR(gRefusedForms.Status)) gRefusedForms.Status = Status;
  if (!std::ranges::count(gRefusedForms.Handles, FormSet->HiiHandle))
    gRefusedForms.Handles.push_back(FormSet->HiiHandle);
}

// Each store of the form set takes back what it holds, so that the next save has nothing of the form to write.
void DiscardFormSetChanges(EFI_HII_HANDLE HiiHandle) {
  for (size_t Index = 0; Index < gVariableList.size() && Index < gVariableCache.size(); ++Index) {
    if (gVariableList[Index].HiiHandle != HiiHandle) continue;
    if (auto Stored = ReadStoredEntry(Index)) gVariableCache[Index] = std::move(*Stored);
  }
  Trace("engine: changes dropped: %s", FormSetTitle(HiiHandle));
}

void OpenFormSetPage(EFI_HII_HANDLE HiiHandle) {
  const auto Page = std::ranges::find(gPageTable, HiiHandle, &PAGE_RECORD::HiiHandle);
  if (Page != gPageTable.end()) OpenPageByIndex(Page->PageIndex);
}

// One refusing driver would otherwise block every later save. The other stores are written by now; the user drops
// the refused forms' changes, which lets the save count as done, or goes to the first of them.
EFI_STATUS AskAboutRefusedForms() {
  const RefusedForms Refused = std::exchange(gRefusedForms, {});
  if (Refused.Handles.empty()) return EFI_SUCCESS;
  std::u16string Names;
  for (const EFI_HII_HANDLE Form : Refused.Handles) Names += (Names.empty() ? u"" : u", ") + FormSetTitle(Form);
  const std::u16string Message = Format(GetHiiString(Str::SettingsNotSaved), Refused.Status, Names) + u"\n" +
                                 GetHiiString(Str::DropRefusedFormsQuestion);
  if (AskEngineQuestion(Str::SubmitError, Message)) {
    std::ranges::for_each(Refused.Handles, DiscardFormSetChanges);
    return EFI_SUCCESS;
  }
  OpenFormSetPage(Refused.Handles.front());
  return Refused.Status;
}

EFI_STATUS CommitVariable(size_t Index) {
  const Bytes Entry = GetCachedVariable(Index);
  if (Entry.empty() || IsOrphaned(Index) || IsHandedOverUnchanged(Index, Entry)) return EFI_SUCCESS;
  Trace("engine: saving %s", gVariableList[Index].Name);
  switch (Index) {
    case VarIndex::BootOrder: return SaveOptionOrder(OptionKind::Boot, Entry);
    case VarIndex::DriverOrder: return SaveOptionOrder(OptionKind::Driver, Entry);
    case VarIndex::LegacyDevOrder: return SaveLegacyDevOrder(Entry);
  }
  const EFI_STATUS Status = WriteVariableToStore(Index, Entry);
  if (!EFI_ERROR(Status)) return EFI_SUCCESS;
  Trace("engine: writing %s failed: %r", gVariableList[Index].Name, Status);
  if (!HoldsEdit(Index, Entry)) return EFI_SUCCESS;
  NoteRefusal(Index, Status);
  return FindDriverFormSet(Index) ? EFI_SUCCESS : Status;
}

}  // namespace

EFI_STATUS CommitSetupChanges() {
  if (ReportNoSubmitIf()) return EFI_ABORTED;
  const SaveReport Report;
  SaveProgress Progress;
  SignalNamedEvent(BeforeSaveEvent);
  if (const auto ResetFlag = FindResetFlagVariable(); ResetFlag && gResetRequired) {
    SetCachedValue<uint16_t>(*ResetFlag, 0, 1);
  }

  EFI_STATUS Result = EFI_SUCCESS;
  const auto Note = [&](EFI_STATUS Status) {
    if (!EFI_ERROR(Result)) Result = Status;
  };
  for (size_t Index = 0; Index < gVariableList.size(); ++Index) {
    Progress.Step(Index, gVariableList.size());
    Note(CommitVariable(Index));
  }
  if (const EFI_STATUS Status = CommitOptionDeletions(); EFI_ERROR(Status)) {
    SaveReport::NoteUnsaved(u"Boot####", Status);
    Note(Status);
  }

  CallHook(HOOK_AFTER_SAVE_CHANGES);
  SignalNamedEvent(AfterSaveEvent);
  Note(AskAboutRefusedForms());
  Trace("engine: saved: %r", Result);
  return Result;
}

SaveReport::SaveReport() {
  if (gOpenReports++ > 0) return;
  gFirstFailure = EFI_SUCCESS;
  gUnsavedStores.clear();
}

SaveReport::~SaveReport() {
  if (--gOpenReports > 0 || gUnsavedStores.empty()) return;
  std::u16string Stores;
  for (const std::u16string& Store : gUnsavedStores) Stores += (Stores.empty() ? u"" : u", ") + Store;
  gUnsavedStores.clear();
  ShowEngineMessage(Str::SubmitError, Format(GetHiiString(Str::SettingsNotSaved), gFirstFailure, Stores));
}

void SaveReport::NoteUnsaved(std::u16string_view Store, EFI_STATUS Status) {
  if (gOpenReports == 0) {
    const SaveReport Alone;
    return NoteUnsaved(Store, Status);
  }
  if (!EFI_ERROR(gFirstFailure)) gFirstFailure = Status;
  if (!std::ranges::count(gUnsavedStores, Store)) gUnsavedStores.emplace_back(Store);
}
