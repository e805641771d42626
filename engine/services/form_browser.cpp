#include "engine/services/form_browser.h"

#include <algorithm>

#include "engine/boot_manager.h"
#include "engine/forms/form_sets.h"
#include "engine/questions/callbacks.h"
#include "engine/services/upper_layers.h"
#include "engine/state.h"
#include "engine/strings/hii_protocols.h"
#include "engine/variables/config_routing.h"
#include "engine/variables/config_strings.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"

namespace {

EFI_STATUS RefuseNestedSetup() {
  if (auto* PostManager = LocateProtocol<POST_MANAGER_PROTOCOL>()) {
    uint8_t Choice = 0;
    PostManager->ShowPostMessageBox(u"SendForm Unsupported",
                                    u"SendForm Not suppored Nestedly or from Valid Setup Context!", MessageBoxType::Ok,
                                    &Choice);
  }
  return EFI_UNSUPPORTED;
}

EFI_STATUS ShowForms(std::span<const EFI_HII_HANDLE> Handles, const EFI_GUID* FormSet) {
  // The boot password is asked for when the polling starts, so a driver's form cannot come before it.
  if (!gConsoleControl) InitializePostScreen();
  if (!gPostHotKeysStarted) StartPostHotKeyPolling();

  SendFormRequest Request;
  for (EFI_HII_HANDLE Handle : Handles) {
    EFI_STATUS Status = EFI_SUCCESS;
    if (Handle && ExportFormsPackage(Handle, &Status)) Request.Handles.push_back(Handle);
    if (EFI_ERROR(Status)) return Status;
  }
  if (Request.Handles.empty()) return EFI_NOT_FOUND;
  if (FormSet) Request.FormSetGuid = *FormSet;

  if (gVariableCache.empty()) {
    FreeStoreSnapshot();
    LoadVariableCache();
  }
  const ScopedValue<std::optional<SendFormRequest>> OnlyTheseForms{gSendFormRequest, std::move(Request)};
  return RunSetupForDriver();
}

EFI_STATUS EFIAPI SendForm(EFI_FORM_BROWSER2_PROTOCOL*, const EFI_HII_HANDLE* Handles, size_t Count,
                           const EFI_GUID* FormSet, uint16_t, const EFI_SCREEN_DESCRIPTOR*,
                           EFI_BROWSER_ACTION_REQUEST* Request) {
  if (gInSetup || IsTextSetupRunning()) return RefuseNestedSetup();
  const EFI_STATUS Status = Handles && Count != 0 ? ShowForms({Handles, Count}, FormSet) : EFI_INVALID_PARAMETER;
  DropFormSetNotifications();
  FreeStoreSnapshot();
  if (Request && !EFI_ERROR(Status) && gResetRequired) *Request = EFI_BROWSER_ACTION_REQUEST_RESET;
  return Status;
}

bool IsBufferStore(const VARIABLE_RECORD& Record) {
  return !(Record.Flags & (VARIABLE_FLAG_DIRECT | VARIABLE_FLAG_NAME_VALUE));
}

// Two drivers may use the same name and GUID; the one being called back means its own store.
std::optional<size_t> FindBufferStore(const EFI_GUID& Guid, const char16_t* Name) {
  std::optional<size_t> Found;
  for (size_t Index = 0; Name && Index < gVariableList.size(); ++Index) {
    const VARIABLE_RECORD& Record = gVariableList[Index];
    if (!IsBufferStore(Record) || !Record.Is(Name, Guid)) continue;
    Found = Index;
    if (Record.HiiHandle == gCallbackHandle) break;
  }
  return Found;
}

// A driver that names no store means the one of the question being called back. A submenu or an action has none of
// its own, and then the driver means its form set's store: it sets up a new entry there before its form opens.
size_t CallbackStore() {
  if (gCallbackVariableIndex != VarIndex::None) return gCallbackVariableIndex;
  for (size_t Index = 0; Index < gVariableList.size(); ++Index) {
    const VARIABLE_RECORD& Record = gVariableList[Index];
    if (Record.HiiHandle == gCallbackHandle && Record.Size != 0 && IsBufferStore(Record)) return Index;
  }
  return VarIndex::None;
}

EFI_STATUS RetrieveBrowserData(const VARIABLE_RECORD& Record, Bytes Cached, size_t& ResultsSize, char16_t* Results) {
  std::u16string Request;
  if (const auto Status = BuildConfigHeader(Record, Request); EFI_ERROR(Status)) return Status;
  const size_t HeaderLength = Request.size() + 1;  // With the '&' behind it.
  AppendOffsetWidth(Request, 0, Record.Size);
  Cached.resize(Record.Size);

  char16_t* Configuration = nullptr;
  const char16_t* Progress = nullptr;
  const EFI_STATUS Status = gHiiConfigRouting->BlockToConfig(gHiiConfigRouting, Request.c_str(), Cached.data(),
                                                             Cached.size(), &Configuration, &Progress);
  if (EFI_ERROR(Status)) return Status;
  const PoolPtr<char16_t> Owned{Configuration};

  std::u16string_view Blocks = Configuration;
  Blocks.remove_prefix(std::min(HeaderLength, Blocks.size()));
  const size_t Needed = (Blocks.size() + 1) * sizeof(char16_t);
  if (std::exchange(ResultsSize, Needed) < Needed) return EFI_BUFFER_TOO_SMALL;
  CopyTerminated({Results, Blocks.size() + 1}, Blocks);
  return EFI_SUCCESS;
}

EFI_STATUS StoreBrowserData(size_t Index, size_t StoreSize, const char16_t* Results) {
  const auto Blocks = Results ? ParseConfigBlocks(Results) : std::nullopt;
  if (!Blocks) return EFI_INVALID_PARAMETER;
  if (Index == VarIndex::LegacyDevOrder && !IsLegacyGroupBeingEdited()) return EFI_SUCCESS;

  for (const ConfigBlock& Block : *Blocks) {
    if (Block.Offset >= StoreSize || Block.Width == 0) continue;
    Bytes Value(std::min(Block.Width, StoreSize - Block.Offset));
    ApplyConfigBlock(Block, Value, Block.Offset);
    const EFI_STATUS Status = SetQuestionValue(Index, Block.Offset, Value.size(), Value.data());
    if (EFI_ERROR(Status)) return Status;
  }
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI BrowserCallback(EFI_FORM_BROWSER2_PROTOCOL*, size_t* ResultsSize, char16_t* Results, BOOLEAN Retrieve,
                                  const EFI_GUID* VariableGuid, const char16_t* VariableName) {
  if (!gBrowserCallbackAllowed && !gInConfigCallback) return EFI_UNSUPPORTED;
  if (!ResultsSize || (*ResultsSize != 0 && !Results)) return EFI_INVALID_PARAMETER;

  const auto Index = VariableGuid ? FindBufferStore(*VariableGuid, VariableName) : CallbackStore();
  if (!Index) return EFI_NOT_FOUND;
  if (*Index >= gVariableList.size()) return EFI_SUCCESS;
  const VARIABLE_RECORD Record = gVariableList[*Index];
  if (Record.Flags & VARIABLE_FLAG_DIRECT) return EFI_INVALID_PARAMETER;

  Bytes Cached = GetCachedVariable(*Index);
  if (Cached.empty()) return EFI_SUCCESS;
  if (Record.IsNameValue()) return EFI_UNSUPPORTED;
  return Retrieve ? RetrieveBrowserData(Record, std::move(Cached), *ResultsSize, Results)
                  : StoreBrowserData(*Index, Cached.size(), Results);
}

}  // namespace

EFI_FORM_BROWSER2_PROTOCOL gFormBrowser{SendForm, BrowserCallback};

void ReplaceFormBrowser() {
  for (EFI_HANDLE Handle : LocateHandles<EFI_FORM_BROWSER2_PROTOCOL>()) {
    if (auto* Earlier = HandleProtocol<EFI_FORM_BROWSER2_PROTOCOL>(Handle)) UninstallProtocol(Handle, *Earlier);
  }
}
