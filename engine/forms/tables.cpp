#include "engine/forms/tables.h"

#include <algorithm>

#include "engine/forms/opcodes.h"
#include "engine/forms/package.h"
#include "engine/strings/hii_protocols.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"

PAGE_TABLE gPageTable;
std::vector<GUID_LIST_ENTRY> gGuidList;
std::vector<FORMSET_RECORD> gFormSetList;

namespace {

PAGE_RECORD* FindLivePage(auto Matches) {
  for (PAGE_RECORD& Page : gPageTable) {
    if (Page.HiiHandle && Matches(Page)) return &Page;
  }
  return nullptr;
}

// Rules and reset buttons keep ids of their own in the same field.
CONTROL_RECORD* FindOnPage(PAGE_RECORD& Page, uint16_t QuestionId) {
  for (CONTROL_RECORD& Control : Page.Controls) {
    if (Control.QuestionId == QuestionId && IsQuestionOpcode(Control.Question)) return &Control;
  }
  return nullptr;
}

}  // namespace

PAGE_RECORD* GetPageInfo(size_t PageIndex) { return PageIndex < gPageTable.size() ? &gPageTable[PageIndex] : nullptr; }

const EFI_GUID& GetPageFormSetGuid(const PAGE_RECORD& Page) {
  static constexpr EFI_GUID NoGuid{};
  return Page.GuidIndex < gGuidList.size() ? gGuidList[Page.GuidIndex].Guid : NoGuid;
}

PAGE_RECORD* FindPageByGuidAndForm(const EFI_GUID& FormSetGuid, uint16_t FormId) {
  return FindLivePage(
      [&](const PAGE_RECORD& Page) { return Page.FormId == FormId && GetPageFormSetGuid(Page) == FormSetGuid; });
}

PAGE_RECORD* FindPageByFormSetGuid(const EFI_GUID& FormSetGuid) {
  return FindLivePage([&](const PAGE_RECORD& Page) { return GetPageFormSetGuid(Page) == FormSetGuid; });
}

size_t GetPageControlCount(size_t PageIndex) {
  const PAGE_RECORD* Page = GetPageInfo(PageIndex);
  return Page && Page->HiiHandle ? Page->Controls.size() : 0;
}

CONTROL_RECORD* GetPageControl(size_t PageIndex, size_t Position) {
  return Position < GetPageControlCount(PageIndex) ? &gPageTable[PageIndex].Controls[Position] : nullptr;
}

std::optional<size_t> FindPageControlIndex(size_t PageIndex, uint16_t QuestionId) {
  PAGE_RECORD* Page = GetPageInfo(PageIndex);
  const CONTROL_RECORD* Control = Page ? FindOnPage(*Page, QuestionId) : nullptr;
  if (!Control) return std::nullopt;
  return Control - Page->Controls.data();
}

CONTROL_RECORD* FindQuestion(size_t PageIndex, uint16_t QuestionId) {
  PAGE_RECORD* Own = GetPageInfo(PageIndex);
  if (!Own || !Own->HiiHandle) return nullptr;
  if (CONTROL_RECORD* Control = FindOnPage(*Own, QuestionId)) return Control;
  for (PAGE_RECORD& Page : gPageTable) {
    if (Page.HiiHandle != Own->HiiHandle || &Page == Own) continue;
    if (CONTROL_RECORD* Control = FindOnPage(Page, QuestionId)) return Control;
  }
  return nullptr;
}

std::u16string GetPageDevicePathText(EFI_HII_HANDLE HiiHandle) {
  const auto* Converter = LocateProtocol<EFI_DEVICE_PATH_TO_TEXT_PROTOCOL>();
  EFI_DEVICE_PATH_PROTOCOL* Path = nullptr;
  if (!Converter || EFI_ERROR(GetPackageOwnerProtocol(HiiHandle, Path))) return {};
  const PoolPtr<char16_t> Text{Converter->ConvertDevicePathToText(Path, false, false)};
  return Text ? Text.get() : u"";
}

FORMSET_RECORD* FindFormSet(EFI_HII_HANDLE HiiHandle) {
  const auto Found = std::ranges::find(gFormSetList, HiiHandle, &FORMSET_RECORD::HiiHandle);
  return Found == gFormSetList.end() ? nullptr : &*Found;
}

bool IsFormSetRemoved(EFI_HII_HANDLE HiiHandle) {
  const FORMSET_RECORD* FormSet = FindFormSet(HiiHandle);
  return FormSet && !FormSet->Package;
}

EFI_STATUS GetFormsetTitleAndHelp(EFI_HII_HANDLE HiiHandle, EFI_STRING_ID& Title, EFI_STRING_ID& Help) {
  const FORMSET_RECORD* FormSet = FindFormSet(HiiHandle);
  if (!FormSet || !FormSet->Package) return EFI_INVALID_PARAMETER;
  const auto& Opcode = IfrAs<EFI_IFR_FORM_SET>(GetFormSetOpcode(*FormSet->Package));
  Title = Opcode.Title;
  Help = Opcode.Help;
  return EFI_SUCCESS;
}
