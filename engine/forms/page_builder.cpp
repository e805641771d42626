#include "engine/forms/page_builder.h"

#include <algorithm>

#include "engine/forms/form_sets.h"
#include "engine/forms/opcodes.h"
#include "engine/forms/package.h"
#include "engine/forms/parser/parser.h"
#include "engine/questions/refresh_events.h"
#include "engine/startup/setup_data.h"
#include "engine/state.h"
#include "platform/uefi/trace.h"

namespace {

// A wider gap sets the submenus from this one on apart.
constexpr size_t SubmenusBeforeGap = 7;

size_t gSubmenuCount;
CONTROL_RECORD gRootSpacer;

bool IsRunTimeFormSet(const EFI_GUID& Guid) {
  return std::ranges::none_of(
      gSetupData.Pages, [&](const STATIC_PAGE& Page) { return gSetupData.Guids[Page.Head.GuidIndex].Guid == Guid; });
}

uint16_t FindOrAddGuidListEntry(const GUID_LIST_ENTRY& Identity) {
  const size_t Index = std::ranges::find(gGuidList, Identity) - gGuidList.begin();
  if (Index == gGuidList.size()) gGuidList.push_back(Identity);
  return Index;
}

// Another driver's first form goes by its form set's title. It gets a tab only when SendForm asked for it.
void MarkEntryPage(PAGE_RECORD& Page, const FORMSET_RECORD& FormSet) {
  const EFI_GUID& Guid = FormSet.Identity.Guid;
  const bool Ordinary = Guid != EFI_HII_DRIVER_HEALTH_FORMSET_GUID && Guid != EFI_HII_USER_CREDENTIAL_FORMSET_GUID;
  Page.Title = GetTitleToken(GetFormSetOpcode(*FormSet.Package));
  if (gSendFormRequest) {
    if (!IsRequestedFormSet(FormSet)) Page.Flags |= PAGE_FLAG_HIDDEN;
    return;
  }
  Page.Flags |= PAGE_FLAG_HIDDEN;
  if (!Ordinary) return;
  Page.Flags |= PAGE_FLAG_DYNAMIC;
  if (GetPageInfo(gDynamicFormSetListPage)) Page.ParentPage = gDynamicFormSetListPage;
}

// The page index for each of the parser's page numbers. In a replacement a page takes its predecessor's place when it
// has as many controls, so that rows built for the old page fit it; a form that is new gets no page.
std::vector<uint16_t> ChoosePlaces(const std::vector<PAGE_RECORD>& Pages, std::span<const uint16_t> ReplacedPages) {
  std::vector<uint16_t> Unclaimed{ReplacedPages.begin(), ReplacedPages.end()};
  std::vector<uint16_t> Places{RootPage};
  uint16_t NextFree = gPageTable.size();
  for (const PAGE_RECORD& Page : Pages) {
    const auto Old = std::ranges::find(Unclaimed, Page.FormId, [](uint16_t Index) { return gPageTable[Index].FormId; });
    if (Old == Unclaimed.end()) {
      Places.push_back(ReplacedPages.empty() ? NextFree++ : NoPage);
      continue;
    }
    Places.push_back(gPageTable[*Old].Controls.size() == Page.Controls.size() ? *Old : NextFree++);
    Unclaimed.erase(Old);
  }
  return Places;
}

void Renumber(PAGE_RECORD& Page, const std::vector<uint16_t>& Places) {
  Page.PageIndex = Places[Page.PageIndex];
  Page.ParentPage = Places[Page.ParentPage] == NoPage ? RootPage : Places[Page.ParentPage];
  for (CONTROL_RECORD& Control : Page.Controls) {
    Control.PageIndex = Page.PageIndex;
    if (Control.DestinationPage != NoPage) Control.DestinationPage = Places[Control.DestinationPage];
  }
}

// The page takes its index in the table: a new one at the end, or in a replacement the place of the page it replaces.
void AppendPageRecord(PAGE_RECORD Page) {
  for (const CONTROL_RECORD& Control : Page.Controls) {
    if (Control.Flags & CONTROL_FLAG_REFRESH_GROUP) CreateRefreshEvent(Control);
  }
  PAGE_RECORD* Old = GetPageInfo(Page.PageIndex);
  if (!Old) return gPageTable.push_back(std::move(Page));
  // The new controls move into the old ones' memory, to which front ends may still point.
  std::ranges::move(Page.Controls, Old->Controls.begin());
  Page.Controls.swap(Old->Controls);
  *Old = std::move(Page);
}

void LinkFromRootPage(EFI_HII_HANDLE HiiHandle, uint16_t FirstPage) {
  for (CONTROL_RECORD& Control : gPageTable[RootPage].Controls) {
    if (Control.HiiHandle != HiiHandle || Control.Type != CONTROL_TYPE_SUBMENU || Control.Question) continue;
    Control.DestinationPage = FirstPage;
    return;
  }
  AddRootSubmenu({.HiiHandle = HiiHandle, .DestinationPage = FirstPage});
}

}  // namespace

void StartRootPage(PAGE_RECORD Root, size_t TopLevelPages) {
  gSubmenuCount = TopLevelPages;
  gRootSpacer = Root.Controls.empty() ? gSetupData.FirstControl.Record : Root.Controls.front();
  gPageTable.clear();
  gPageTable.push_back(std::move(Root));
}

void AddRootSubmenu(CONTROL_RECORD Submenu) {
  auto& Controls = gPageTable[RootPage].Controls;
  Controls.insert(Controls.end(), gSubmenuCount++ == SubmenusBeforeGap ? 2 : 1, gRootSpacer);
  Submenu.Type = CONTROL_TYPE_SUBMENU;
  Submenu.Flags = CONTROL_FLAG_VISIBLE;
  Controls.push_back(std::move(Submenu));
}

void AddFormSetPages(FORMSET_RECORD& FormSet, std::span<const uint16_t> ReplacedPages) {
  FormSet.Parsed = true;
  if (!HasSetupClass(FormSet)) return;
  const EFI_GUID& Guid = FormSet.Identity.Guid;
  auto Pages = ParseFormSet(FormSet, gVariableList);
  if (!Pages || gPageTable.size() + Pages->size() >= NoPage) return Trace("engine: form set %g refused", Guid);
  if (Pages->empty()) return;

  const bool RunTime = IsRunTimeFormSet(Guid);
  const uint16_t GuidIndex = FindOrAddGuidListEntry(FormSet.Identity);
  const std::vector<uint16_t> Places = ChoosePlaces(*Pages, ReplacedPages);
  for (PAGE_RECORD& Page : *Pages) {
    const bool IsFirst = Page.ParentPage == RootPage;
    Renumber(Page, Places);
    if (Page.PageIndex == NoPage) continue;
    Page.GuidIndex = GuidIndex;
    if (IsFirst && RunTime) {
      MarkEntryPage(Page, FormSet);
      FormSet.Counted = gSendFormRequest || Guid != EFI_HII_DRIVER_HEALTH_FORMSET_GUID;
    }
    if (IsFirst) LinkFromRootPage(FormSet.HiiHandle, Page.PageIndex);
    AppendPageRecord(std::move(Page));
  }
}
