#include "engine/forms/form_sets.h"

#include <algorithm>
#include <utility>

#include "engine/forms/notifications.h"
#include "engine/forms/package.h"
#include "engine/forms/page_builder.h"
#include "engine/forms/ref_targets.h"
#include "engine/front_end.h"
#include "engine/questions/refresh_events.h"
#include "engine/startup/setup_data.h"
#include "engine/state.h"
#include "engine/strings/hii_protocols.h"
#include "engine/variables/defaults.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/trace.h"

std::optional<SendFormRequest> gSendFormRequest;

namespace {

constexpr NvramVariable DynamicPageCountVariable{u"DynamicPageCount", DynamicPageCountGuid, VariableAccess::Volatile};

bool gTablesBuilt;

// A removed form set keeps a claim on its pages, in case the removal was the first half of an update.
struct Replacement {
  EFI_HII_HANDLE HiiHandle = nullptr;
  std::vector<uint16_t> Pages;
};
Replacement gReplacement;

// The form that was on the screen when its form set was removed.
struct ShownForm {
  EFI_HII_HANDLE HiiHandle;
  uint16_t FormId;
};
std::optional<ShownForm> gFormToReopen;

std::vector<EFI_HII_HANDLE> ListFormSetHandles() {
  if (gSendFormRequest) return gSendFormRequest->Handles;
  std::vector<EFI_HII_HANDLE> Handles;
  size_t Size = 0;
  const auto List = [&] {
    Handles.resize(Size / sizeof(EFI_HII_HANDLE));
    return gHiiDatabase->ListPackageLists(gHiiDatabase, EFI_HII_PACKAGE_FORMS, nullptr, &Size, Handles.data());
  };
  if (List() != EFI_BUFFER_TOO_SMALL || EFI_ERROR(List())) Handles.clear();
  return Handles;
}

// Null when the handle has no usable forms. A handle that was removed earlier gets its old record back.
FORMSET_RECORD* LoadFormSet(EFI_HII_HANDLE HiiHandle, EFI_STATUS* Status = nullptr) {
  const auto Package = ExportFormsPackage(HiiHandle, Status);
  if (!Package) return nullptr;
  FORMSET_RECORD* Record = FindFormSet(HiiHandle);
  if (!Record) Record = &gFormSetList.emplace_back();
  *Record = {.HiiHandle = HiiHandle, .Package = Package, .Identity = ReadFormSetClass(*Package)};
  return Record;
}

void PublishDynamicPageCount() {
  gDynamicPageCount = std::ranges::count(gFormSetList, true, &FORMSET_RECORD::Counted);
  DynamicPageCountVariable.WriteValue(gDynamicPageCount);
  RefreshCacheEntry(VarIndex::DynamicPageCount);
}

void DetachPage(PAGE_RECORD& Page) {
  DropPageBody(Page.PageIndex);
  if (Page.PageIndex == gCurrentPageIndex) gFormToReopen = {Page.HiiHandle, Page.FormId};
  Page.HiiHandle = nullptr;
  for (CONTROL_RECORD& Control : Page.Controls) {
    Control.HiiHandle = nullptr;
    Control.Question = Control.Condition = nullptr;
    Control.Opcodes.reset();
  }
}

void RemoveFormSet(FORMSET_RECORD& FormSet) {
  gReplacement = {FormSet.HiiHandle, {}};
  CloseRefreshEvents(FormSet.HiiHandle);
  for (PAGE_RECORD& Page : gPageTable) {
    if (Page.HiiHandle != FormSet.HiiHandle) continue;
    gReplacement.Pages.push_back(Page.PageIndex);
    DetachPage(Page);
  }
  FormSet = {.HiiHandle = FormSet.HiiHandle};
}

// A question without a store keeps what the driver gave it through an update of the form set; there is no store to
// read it back from. A row that the driver put in its place, with the same id but its own prompt, is another question:
// a list of keys numbers its rows from the first, and the row of a deleted key must not hand on its value.
struct KeptValue {
  uint16_t QuestionId;
  EFI_STRING_ID Prompt;
  std::shared_ptr<Bytes> Value;
};
using LocalValues = std::vector<KeptValue>;

LocalValues KeepLocalValues(std::span<const uint16_t> Pages) {
  LocalValues Kept;
  for (const uint16_t Index : Pages) {
    for (const CONTROL_RECORD& Control : gPageTable[Index].Controls) {
      if (Control.LocalValue && Control.QuestionId != 0) {
        Kept.push_back({Control.QuestionId, Control.Prompt, Control.LocalValue});
      }
    }
  }
  return Kept;
}

void RestoreLocalValues(EFI_HII_HANDLE HiiHandle, const LocalValues& Kept) {
  for (PAGE_RECORD& Page : gPageTable) {
    if (Page.HiiHandle != HiiHandle) continue;
    for (CONTROL_RECORD& Control : Page.Controls) {
      const auto Earlier = std::ranges::find_if(Kept, [&](const KeptValue& Value) {
        return Value.QuestionId == Control.QuestionId && Value.Prompt == Control.Prompt;
      });
      if (Control.LocalValue && Earlier != Kept.end()) Control.LocalValue = Earlier->Value;
    }
  }
}

// The values come before the rows that show them.
void AttachFormSetPages(EFI_HII_HANDLE HiiHandle, size_t OldVariableCount) {
  ApplyControlDefaults(HiiHandle, OldVariableCount);
  RebindPageNodes();
  for (size_t Index = 0; Index < gPageTable.size(); ++Index) {
    if (gPageTable[Index].HiiHandle == HiiHandle) BuildPageBodies(Index, Index + 1);
  }
}

void AddFormSet(EFI_HII_HANDLE HiiHandle) {
  const Replacement Replaced = std::exchange(gReplacement, {});
  const LocalValues Kept = KeepLocalValues(Replaced.HiiHandle == HiiHandle ? Replaced.Pages : std::vector<uint16_t>{});
  EFI_STATUS Status = EFI_SUCCESS;
  FORMSET_RECORD* FormSet = LoadFormSet(HiiHandle, &Status);
  if (!FormSet) {
    if (EFI_ERROR(Status)) Trace("engine: a new form set could not be read: %r", Status);
    return;
  }
  const size_t OldVariableCount = gVariableList.size();
  AddFormSetPages(*FormSet, Replaced.HiiHandle == HiiHandle ? Replaced.Pages : std::span<const uint16_t>{});
  ResolveRefTargets();
  RestoreLocalValues(HiiHandle, Kept);
  AttachFormSetPages(HiiHandle, OldVariableCount);
}

void ApplyChange(const FormSetChange& Change) {
  FORMSET_RECORD* Listed = FindFormSet(Change.HiiHandle);
  if (Listed && Listed->Package) RemoveFormSet(*Listed);
  if (Change.IsGone || (!Listed && !Change.IsNewList)) return;
  // The database may give a new list the handle of one that is gone.
  if (Change.IsNewList) CompleteFormSetUpdate();
  AddFormSet(Change.HiiHandle);
}

// The same form in the form set's new version, or else the list of form sets.
void ReopenShownForm() {
  const auto Shown = std::exchange(gFormToReopen, std::nullopt);
  if (!Shown) return;
  const auto Page = std::ranges::find_if(gPageTable, [&](const PAGE_RECORD& Candidate) {
    return Candidate.HiiHandle == Shown->HiiHandle && Candidate.FormId == Shown->FormId;
  });
  OpenPageByIndex(Page != gPageTable.end() ? Page->PageIndex : gDynamicFormSetListPage);
}

}  // namespace

std::shared_ptr<Bytes> ExportFormsPackage(EFI_HII_HANDLE HiiHandle, EFI_STATUS* Status) {
  EFI_STATUS Ignored = EFI_SUCCESS;
  EFI_STATUS& Result = Status ? *Status : Ignored;
  Result = EFI_SUCCESS;
  if (!HiiHandle || EFI_ERROR(LocateHiiProtocols())) return nullptr;
  size_t Size = 0;
  if (gHiiDatabase->ExportPackageLists(gHiiDatabase, HiiHandle, &Size, nullptr) != EFI_BUFFER_TOO_SMALL) return nullptr;
  const PoolBuffer List = PoolBuffer::Allocate(Size);
  if (!List) {
    Result = EFI_OUT_OF_RESOURCES;
    return nullptr;
  }
  if (EFI_ERROR(gHiiDatabase->ExportPackageLists(gHiiDatabase, HiiHandle, &Size, List.data()))) return nullptr;

  const ByteSpan Package = FindFormsPackage(List.Span());
  if (IsWellFormedFormsPackage(Package)) return std::make_shared<Bytes>(Package.begin(), Package.end());
  if (!Package.empty()) Trace("engine: a malformed forms package was left out");
  return nullptr;
}

void ResetSetupTables() {
  UnregisterFormSetNotifications();
  CloseAllRefreshEvents();
  gTablesBuilt = false;
  gReplacement = {};
  gFormToReopen.reset();
  gDynamicFormSetListPage = RootPage;
  gFormSetList.clear();
  gGuidList = gSetupData.Guids;
  gVariableList = gSetupData.Variables;
  gPageTable.clear();
  for (const STATIC_PAGE& Page : gSetupData.Pages) gPageTable.push_back(Page.Head);
  // The indexes behind the setup data's own will mean other stores after the next build.
  for (VARIABLE_CACHE* Cache : {&gVariableCache, &gStdDefaultsCache, &gMfgDefaultsCache}) {
    Cache->resize(std::min(Cache->size(), gVariableList.size()));
  }
}

EFI_STATUS BuildSetupTables() {
  if (gSetupData.Pages.empty()) return EFI_NOT_READY;
  if (const EFI_STATUS Status = LocateHiiProtocols(); EFI_ERROR(Status)) return Status;
  if (gTablesBuilt) ResetSetupTables();
  if (const EFI_STATUS Status = RegisterFormSetNotifications(); EFI_ERROR(Status)) {
    UnregisterFormSetNotifications();
    return Status;
  }

  for (const EFI_HII_HANDLE Handle : ListFormSetHandles()) {
    EFI_STATUS Status = EFI_SUCCESS;
    if (LoadFormSet(Handle, &Status) || !EFI_ERROR(Status)) continue;
    Trace("engine: a form set could not be read: %r", Status);
    ResetSetupTables();
    return Status;
  }
  AddStaticPages();
  for (FORMSET_RECORD& FormSet : gFormSetList) {
    if (!FormSet.Parsed) AddFormSetPages(FormSet);
  }
  ResolveRefTargets();
  gTablesBuilt = true;

  for (VARIABLE_CACHE* Cache : {&gVariableCache, &gStdDefaultsCache, &gMfgDefaultsCache}) {
    if (!Cache->empty()) Cache->resize(gVariableList.size());
  }
  PublishDynamicPageCount();
  Trace("engine: %d form sets, %d pages, %d variables", gFormSetList.size(), gPageTable.size(), gVariableList.size());
  return EFI_SUCCESS;
}

void ApplyFormSetNotifications() {
  // What drivers change while these are applied waits for the next pass.
  size_t Pending = CountFormSetNotifications();
  if (Pending == 0) return;
  for (; Pending > 0; --Pending) {
    if (const auto Change = UnlinkFormSetNotification()) ApplyChange(*Change);
  }
  PublishDynamicPageCount();
  ReopenShownForm();
}

void CompleteFormSetUpdate() { gReplacement = {}; }

bool IsRequestedFormSet(const FORMSET_RECORD& FormSet) {
  if (!gSendFormRequest) return false;
  const EFI_GUID& Guid = FormSet.Identity.Guid;
  if (gSendFormRequest->FormSetGuid) return gSendFormRequest->FormSetGuid == Guid;
  const bool Ordinary = Guid != EFI_HII_DRIVER_HEALTH_FORMSET_GUID && Guid != EFI_HII_USER_CREDENTIAL_FORMSET_GUID;
  return Ordinary && std::ranges::count(gSendFormRequest->Handles, FormSet.HiiHandle) > 0;
}
