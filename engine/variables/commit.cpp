#include "engine/variables/commit.h"

#include <algorithm>
#include <utility>

#include "engine/events.h"
#include "engine/forms/opcodes.h"
#include "engine/front_end.h"
#include "engine/hooks.h"
#include "engine/messages.h"
#include "engine/questions/conditions.h"
#include "engine/questions/values.h"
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

// What the store keeps when a write fails: what it holds, or else its defaults. Nothing when neither is known.
std::optional<Bytes> KeptContents(size_t Index) {
  if (auto Known = ReadStoredEntry(Index)) return Known;
  if (Index < gStdDefaultsCache.size()) return gStdDefaultsCache[Index];
  return std::nullopt;
}

// Zeros past an entry's end are what its questions read there.
bool DiffersIn(ByteSpan Entry, ByteSpan Kept, size_t Offset, size_t Width) {
  const auto At = [Offset](ByteSpan Bytes, size_t Byte) -> uint8_t {
    return Offset + Byte < Bytes.size() ? Bytes[Offset + Byte] : 0;
  };
  for (size_t Byte = 0; Byte < Width; ++Byte) {
    if (At(Entry, Byte) != At(Kept, Byte)) return true;
  }
  return false;
}

// Some drivers refuse every write of their store, edited or not. That must not trap the user in setup.
bool HoldsEdit(size_t Index, ByteSpan Entry) {
  const auto Kept = KeptContents(Index);
  if (!Kept) return true;
  return DiffersIn(Entry, *Kept, 0, std::max(Entry.size(), Kept->size()));
}

// The user knows a setting by the page that shows it: its title is what the tabs and the tree map show.
template <class Picks>
std::vector<std::u16string> TitlesOfPagesShowing(size_t Index, Picks&& Picked) {
  std::vector<std::u16string> Titles;
  for (const PAGE_RECORD& Page : gPageTable) {
    if (!Page.HiiHandle || !Page.Title || (Page.Flags & PAGE_FLAG_HIDDEN)) continue;
    const bool Shows = std::ranges::any_of(Page.Controls, [&](const CONTROL_RECORD& Control) {
      return Control.VariableIndex == Index && !Control.IsCheck() && Picked(Control);
    });
    std::u16string Title = Shows ? GetHiiString(Page.HiiHandle, Page.Title) : u"";
    if (!Title.empty() && !std::ranges::count(Titles, Title)) Titles.push_back(std::move(Title));
  }
  return Titles;
}

// Names the pages of the store's questions as not saved; false when no page shows one.
bool NoteUnsavedPages(size_t Index, EFI_STATUS Status, const std::vector<std::u16string>& Titles) {
  for (const std::u16string& Title : Titles) SaveReport::NoteUnsaved(Title, Status);
  if (Titles.empty()) Trace("engine: %s is on no page; the user is not told", gVariableList[Index].Name);
  return !Titles.empty();
}

// The pages whose questions would lose the value that the user gave them.
bool NoteEditedPages(size_t Index, EFI_STATUS Status, ByteSpan Entry) {
  const Bytes Kept = KeptContents(Index).value_or(Bytes{});
  return NoteUnsavedPages(Index, Status, TitlesOfPagesShowing(Index, [&](const CONTROL_RECORD& Control) {
                            return DiffersIn(Entry, Kept, GetQuestionOffset(Control), GetControlDataWidth(Control));
                          }));
}

// An order, or the options that it loses, is shown by its slots, whose values are not the order's own bytes.
bool NoteOrderPages(size_t Index, EFI_STATUS Status) {
  return NoteUnsavedPages(Index, Status, TitlesOfPagesShowing(Index, [](const CONTROL_RECORD&) { return true; }));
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

// False when the refusal loses nothing that the user can be told of, and the save counts as done.
bool NoteRefusal(size_t Index, EFI_STATUS Status, ByteSpan Entry) {
  const FORMSET_RECORD* FormSet = FindDriverFormSet(Index);
  if (!FormSet) return NoteEditedPages(Index, Status, Entry);
  if (!EFI_ERROR(gRefusedForms.Status)) gRefusedForms.Status = Status;
  if (!std::ranges::count(gRefusedForms.Handles, FormSet->HiiHandle))
    gRefusedForms.Handles.push_back(FormSet->HiiHandle);
  return false;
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

EFI_STATUS SaveOrder(size_t Index, ByteSpan Entry) {
  switch (Index) {
    case VarIndex::BootOrder: return SaveOptionOrder(OptionKind::Boot, Entry);
    case VarIndex::DriverOrder: return SaveOptionOrder(OptionKind::Driver, Entry);
    default: return SaveLegacyDevOrder(Entry);
  }
}

EFI_STATUS CommitVariable(size_t Index) {
  const Bytes Entry = GetCachedVariable(Index);
  if (Entry.empty() || IsOrphaned(Index) || IsHandedOverUnchanged(Index, Entry)) return EFI_SUCCESS;
  Trace("engine: saving %s", gVariableList[Index].Name);
  const bool IsOrder = IsOrderVariable(Index);
  const EFI_STATUS Status = IsOrder ? SaveOrder(Index, Entry) : WriteVariableToStore(Index, Entry);
  if (!EFI_ERROR(Status)) return EFI_SUCCESS;
  Trace("engine: writing %s failed: %r", gVariableList[Index].Name, Status);
  if (IsOrder) return NoteOrderPages(Index, Status) ? Status : EFI_SUCCESS;
  if (!HoldsEdit(Index, Entry)) return EFI_SUCCESS;
  return NoteRefusal(Index, Status, Entry) ? Status : EFI_SUCCESS;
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
    Trace("engine: deleting options failed: %r", Status);
    if (NoteOrderPages(VarIndex::DeleteBootOption, Status)) Note(Status);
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
