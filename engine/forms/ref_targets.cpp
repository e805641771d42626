#include "engine/forms/ref_targets.h"

#include "engine/forms/opcodes.h"
#include "engine/strings/strings.h"
#include "platform/uefi/formats/bytes.h"

namespace {

// The first page of the driver whose device path the string spells.
PAGE_RECORD* FindPageByDevicePath(EFI_HII_HANDLE Strings, EFI_STRING_ID PathId) {
  const std::u16string Path = GetHiiString(Strings, PathId);
  if (Path.empty()) return nullptr;
  for (PAGE_RECORD& Page : gPageTable) {
    if (Page.HiiHandle && GetPageDevicePathText(Page.HiiHandle) == Path) return &Page;
  }
  return nullptr;
}

void ResolveByValue(CONTROL_RECORD& Control) {
  const auto Value = ReadAt<EFI_HII_REF>(Control.StdDefault);
  if (!Value) return;
  const PAGE_RECORD* Page = Value->DevicePath ? FindPageByDevicePath(Control.HiiHandle, Value->DevicePath)
                                              : FindPageByGuidAndForm(Value->FormSetGuid, Value->FormId);
  const bool Found = Page && FindPageControlIndex(Page->PageIndex, Value->QuestionId);
  Control.DestinationPage = Found ? Page->PageIndex : Control.PageIndex;
  Control.TargetQuestionId = Found ? Value->QuestionId : Control.QuestionId;
}

// Going back from a page must never lead round in a circle.
void Adopt(const PAGE_RECORD& Parent, PAGE_RECORD& Child) {
  const PAGE_RECORD* Ancestor = &Parent;
  for (size_t Steps = 0; Steps < gPageTable.size() && Ancestor->PageIndex != RootPage; ++Steps) {
    if (Ancestor == &Child) return;
    Ancestor = &gPageTable[Ancestor->ParentPage];
  }
  Child.ParentPage = Parent.PageIndex;
}

void ResolveRefTarget(const PAGE_RECORD& Page, CONTROL_RECORD& Control) {
  const ConstOpcode Ref = Control.Question;
  if (!IfrHolds<EFI_IFR_REF>(Ref)) return ResolveByValue(Control);
  if (!IfrHolds<EFI_IFR_REF2>(Ref)) return;
  Control.TargetQuestionId = IfrAs<EFI_IFR_REF2>(Ref).QuestionId;

  const uint16_t FormId = IfrAs<EFI_IFR_REF>(Ref).FormId;
  const EFI_GUID FormSet = IfrHolds<EFI_IFR_REF3>(Ref) ? IfrAs<EFI_IFR_REF3>(Ref).FormSetId : EFI_GUID{};
  PAGE_RECORD* Target = FormSet == EFI_GUID{} ? nullptr : FindPageByGuidAndForm(FormSet, FormId);
  if (Target) Adopt(Page, *Target);

  if (IfrHolds<EFI_IFR_REF4>(Ref)) {
    Target = FindPageByDevicePath(Control.HiiHandle, IfrAs<EFI_IFR_REF4>(Ref).DevicePath);
    Control.DestinationPage = Page.PageIndex;
  } else if (!Target) {
    Target = FindPageByGuidAndForm(GetPageFormSetGuid(Page), FormId);
  }
  if (Target) Control.DestinationPage = Target->PageIndex;
}

}  // namespace

void ResolveRefTargets() {
  for (PAGE_RECORD& Page : gPageTable) {
    for (CONTROL_RECORD& Control : Page.Controls) {
      if (Page.HiiHandle && Control.Is(IfrOp::Ref)) ResolveRefTarget(Page, Control);
    }
  }
}
