// Joins the setup data's precompiled pages to the forms packages that they were made from.
#include <algorithm>

#include "engine/forms/opcodes.h"
#include "engine/forms/package.h"
#include "engine/forms/page_builder.h"
#include "engine/forms/parser/question_scope.h"
#include "engine/questions/refresh_events.h"
#include "engine/startup/setup_data.h"
#include "platform/protocols/setup_forms.h"
#include "platform/uefi/formats/bytes.h"

namespace {

// The root page's controls name their references by offsets into a package of this shape, which nobody publishes.
constexpr size_t FirstRootRefOffset = sizeof(EFI_HII_PACKAGE_HEADER) + sizeof(EFI_IFR_FORM_SET);

const GUID_LIST_ENTRY& IdentityOf(const STATIC_PAGE& Page) { return gSetupData.Guids[Page.Head.GuidIndex]; }

FORMSET_RECORD* FindFormSetOfPage(const STATIC_PAGE& Page) {
  for (FORMSET_RECORD& FormSet : gFormSetList) {
    if (FormSet.Identity == IdentityOf(Page) && HoldsForm(*FormSet.Package, Page.Head.FormId)) return &FormSet;
  }
  return nullptr;
}

void GiveReference(CONTROL_RECORD& Control, EFI_STRING_ID Prompt, EFI_STRING_ID Help) {
  EFI_IFR_REF Ref{};
  Ref.Question.Statement = {{IfrOp::Ref, sizeof Ref, false}, Prompt, Help};
  Control.Opcodes = std::make_shared<Bytes>(ByteWriter().Write(Ref).Take());
  Control.Question = reinterpret_cast<EFI_IFR_OP_HEADER*>(Control.Opcodes->data());
}

// The root page's precompiled submenus take their texts from the form sets of the top-level pages, in order.
void LinkRootControls(PAGE_RECORD& Root, const FORMSET_RECORD& FormSet, size_t RefOffset) {
  const auto& Opcode = IfrAs<EFI_IFR_FORM_SET>(GetFormSetOpcode(*FormSet.Package));
  for (size_t I = 0; I < Root.Controls.size(); ++I) {
    CONTROL_RECORD& Control = Root.Controls[I];
    Control.Flags &= ~CONTROL_FLAG_VISIBLE;
    const bool IsLink = gSetupData.Pages[RootPage].Controls[I].QuestionOffset == RefOffset;
    if (IsLink) GiveReference(Control, Opcode.Title, Opcode.Help);
    if (IsLink || Control.Type == CONTROL_TYPE_NONE) Control.HiiHandle = FormSet.HiiHandle;
  }
}

// Without a package the controls have no opcodes, and so no values.
PAGE_RECORD CopyUnbound(const STATIC_PAGE& Static) {
  PAGE_RECORD Page = Static.Head;
  for (const STATIC_CONTROL& Control : Static.Controls) Page.Controls.push_back(Control.Record);
  return Page;
}

void AddRootPage() {
  PAGE_RECORD Root = CopyUnbound(gSetupData.Pages[RootPage]);
  size_t TopLevelPages = 0;
  size_t RefOffset = FirstRootRefOffset;
  for (const STATIC_PAGE& Page : std::span{gSetupData.Pages}.subspan(1)) {
    if (Page.Head.ParentPage != RootPage) continue;
    ++TopLevelPages;
    if (const FORMSET_RECORD* FormSet = FindFormSetOfPage(Page)) {
      LinkRootControls(Root, *FormSet, RefOffset);
      RefOffset += sizeof(EFI_IFR_REF);
    }
  }
  StartRootPage(std::move(Root), TopLevelPages);
}

bool HasRecordedSize(const FORMSET_RECORD& FormSet) {
  for (size_t I = 1; I < gSetupData.Guids.size(); ++I) {
    if (gSetupData.Guids[I] == FormSet.Identity && gSetupData.PackageSizes[I] != FormSet.Package->size()) return false;
  }
  return true;
}

// A package can change and keep its length, so every offset must still hit an opcode.
bool OffsetsHitOpcodes(const FORMSET_RECORD& FormSet) {
  const Bytes& Package = *FormSet.Package;
  std::vector<bool> IsOpcode(Package.size());
  for (const ConstOpcode Opcode : ScopeOf(GetFormSetOpcode(Package))) {
    IsOpcode[reinterpret_cast<const uint8_t*>(Opcode) - Package.data()] = true;
  }
  const auto Hits = [&](uint64_t Offset) { return Offset == 0 || (Offset < IsOpcode.size() && IsOpcode[Offset]); };
  const auto Fits = [&](const STATIC_CONTROL& Control) {
    return Hits(Control.QuestionOffset) && Hits(Control.ConditionOffset);
  };
  return std::ranges::all_of(gSetupData.Pages, [&](const STATIC_PAGE& Page) {
    return Page.Head.PageIndex == RootPage || IdentityOf(Page) != FormSet.Identity ||
           std::ranges::all_of(Page.Controls, Fits);
  });
}

// The setup data has no index for "no store"; it uses that of "Setup".
void BindStore(CONTROL_RECORD& Control) {
  const bool Stored = IsQuestionOpcode(Control.Question) && IfrAs<EFI_IFR_QUESTION>(Control.Question).VarStoreId != 0;
  if (Control.VariableIndex == VarIndex::Setup && !Stored) {
    Control.VariableIndex = VarIndex::None;
    Control.LocalValue = std::make_shared<Bytes>(Control.StdDefault);
  } else if (VARIABLE_RECORD& Record = gVariableList[Control.VariableIndex]; !Record.HiiHandle) {
    Record.HiiHandle = Control.HiiHandle;
  }
}

void BindControl(CONTROL_RECORD& Control, const STATIC_CONTROL& Static, const FORMSET_RECORD& FormSet) {
  const auto OpcodeAt = [&](uint64_t Offset) {
    return Offset ? reinterpret_cast<EFI_IFR_OP_HEADER*>(FormSet.Package->data() + Offset) : nullptr;
  };
  Control.HiiHandle = FormSet.HiiHandle;
  Control.Opcodes = FormSet.Package;
  Control.Question = OpcodeAt(Static.QuestionOffset);
  Control.Condition = OpcodeAt(Static.ConditionOffset);
  BindStore(Control);
  if (Control.Is(IfrOp::CheckBox)) Control.Type = GetCheckboxType(Control.Question);
  if (Control.Flags & CONTROL_FLAG_REFRESH_GROUP) CreateRefreshEvent(Control);
}

// The page keeps the setup data's page numbers in its links for now.
uint16_t KeepPage(const STATIC_PAGE& Static, const FORMSET_RECORD* FormSet) {
  PAGE_RECORD& Page = gPageTable.emplace_back(CopyUnbound(Static));
  Page.PageIndex = gPageTable.size() - 1;
  Page.HiiHandle = FormSet ? FormSet->HiiHandle : nullptr;
  for (size_t I = 0; I < Page.Controls.size(); ++I) {
    Page.Controls[I].PageIndex = Page.PageIndex;
    if (FormSet) BindControl(Page.Controls[I], Static.Controls[I], *FormSet);
  }

  if (IdentityOf(Static).Guid == MainFormSetGuid && std::ranges::count(SetupTabForms, Page.FormId)) {
    CONTROL_RECORD Submenu{.HiiHandle = Page.HiiHandle, .DestinationPage = Page.PageIndex};
    GiveReference(Submenu, Page.Title, 0);
    AddRootSubmenu(std::move(Submenu));
  }
  return Page.PageIndex;
}

// Turns a copied page's links from the setup data's page numbers into page indexes.
void Relink(PAGE_RECORD& Page, const STATIC_PAGE& Static, const std::vector<uint16_t>& Places) {
  Page.ParentPage = Places[Page.ParentPage] == NoPage ? RootPage : Places[Page.ParentPage];
  for (CONTROL_RECORD& Control : std::span{Page.Controls}.first(Static.Controls.size())) {
    if (Control.DestinationPage != NoPage) Control.DestinationPage = Places[Control.DestinationPage];
  }
}

}  // namespace

void AddStaticPages() {
  AddRootPage();

  std::vector<uint16_t> Places{RootPage};
  std::vector<const STATIC_PAGE*> Kept{&gSetupData.Pages[RootPage]};
  std::vector<const FORMSET_RECORD*> Stale;
  for (const STATIC_PAGE& Static : std::span{gSetupData.Pages}.subspan(1)) {
    FORMSET_RECORD* FormSet = FindFormSetOfPage(Static);
    if (FormSet && !FormSet->Parsed && !(HasRecordedSize(*FormSet) && OffsetsHitOpcodes(*FormSet))) {
      Stale.push_back(FormSet);
      AddFormSetPages(*FormSet);
    }
    if (std::ranges::count(Stale, FormSet)) {
      const PAGE_RECORD* Parsed = FindPageByGuidAndForm(FormSet->Identity.Guid, Static.Head.FormId);
      Places.push_back(Parsed ? Parsed->PageIndex : NoPage);
      continue;
    }
    if (FormSet) FormSet->Parsed = true;
    Places.push_back(KeepPage(Static, FormSet));
    Kept.push_back(&Static);
  }
  for (const STATIC_PAGE* Static : Kept) Relink(gPageTable[Places[Static->Head.PageIndex]], *Static, Places);
}
