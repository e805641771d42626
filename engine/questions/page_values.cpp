#include "engine/questions/page_values.h"

#include <algorithm>

#include "engine/questions/expression.h"
#include "engine/questions/values.h"
#include "engine/variables/cache.h"

namespace {

// With this id a computed default also becomes the standard one.
constexpr uint16_t RememberedDefaultId = 1;

bool LeadsToPage(const CONTROL_RECORD& Control) {
  return Control.Type == CONTROL_TYPE_SUBMENU || Control.Type == CONTROL_TYPE_PAGE_LINK;
}

bool KeepsValueInStore(const CONTROL_RECORD& Control) {
  const bool IsDateOrTime = Control.Is(IfrOp::Date) || Control.Is(IfrOp::Time);
  if (IsDateOrTime && GetClockStorage(Control.Question) != IfrClockStorage::Variable) return false;
  return Control.VariableIndex != VarIndex::None && GetControlDataWidth(Control) != 0;
}

// The stored questions of a page and of all that its submenus lead to, by variable index.
std::vector<const CONTROL_RECORD*> CollectQuestions(size_t FirstPage) {
  std::vector<const CONTROL_RECORD*> Questions;
  std::vector<size_t> Pages{FirstPage};
  for (size_t Next = 0; Next < Pages.size(); ++Next) {
    for (size_t Position = 0; const CONTROL_RECORD* Control = GetPageControl(Pages[Next], Position); ++Position) {
      if (LeadsToPage(*Control) && std::ranges::count(Pages, Control->DestinationPage) == 0) {
        Pages.push_back(Control->DestinationPage);
      }
      if (KeepsValueInStore(*Control)) Questions.push_back(Control);
    }
  }
  std::ranges::sort(Questions, {}, &CONTROL_RECORD::VariableIndex);
  return Questions;
}

// The control's part of a store; empty when it does not lie inside.
std::span<uint8_t> PartOf(Bytes& Store, const CONTROL_RECORD& Control) {
  const size_t Offset = GetQuestionOffset(Control);
  const size_t Width = GetControlDataWidth(Control);
  return Offset + Width <= Store.size() ? std::span{Store}.subspan(Offset, Width) : std::span<uint8_t>{};
}

using Questions = std::span<const CONTROL_RECORD* const>;

// Hands Visit each store once, with its questions. Returns the first failure.
EFI_STATUS ForEachStore(size_t PageIndex, EFI_STATUS (*Visit)(size_t Index, Questions Controls)) {
  const PAGE_RECORD* Page = GetPageInfo(PageIndex);
  if (!Page || !Page->HiiHandle) return EFI_NOT_FOUND;
  const std::vector<const CONTROL_RECORD*> All = CollectQuestions(PageIndex);
  EFI_STATUS Result = EFI_SUCCESS;
  for (auto First = All.begin(); First != All.end();) {
    const uint32_t Index = (*First)->VariableIndex;
    const auto End = std::ranges::upper_bound(All, Index, {}, &CONTROL_RECORD::VariableIndex);
    const EFI_STATUS Status = Visit(Index, {First, End});
    if (!EFI_ERROR(Result)) Result = Status;
    First = End;
  }
  return Result;
}

EFI_STATUS SaveStore(size_t Index, Questions Controls) {
  if (HasEditedForm(Index)) return EFI_SUCCESS;  // Only a full save can turn these back into their stored form.
  Bytes Store = ReadVariableFromStore(Index);
  if (Store.empty()) return EFI_SUCCESS;
  for (const CONTROL_RECORD* Control : Controls) {
    AccessCacheEntry(CacheRead, gVariableCache, Index, GetQuestionOffset(*Control), PartOf(Store, *Control));
  }
  return WriteStoreOnly(Index, Store);
}

EFI_STATUS RestoreStore(size_t Index, Questions Controls) {
  if (HasEditedForm(Index)) {
    RefreshCacheEntry(Index);  // An edit of one slot has moved the others too.
    return EFI_SUCCESS;
  }
  Bytes Store = ReadStoredEntry(Index).value_or(Bytes{});
  // What lies beyond a store's end reads as zeros.
  Store.resize(std::max(Store.size(), GetCachedVariable(Index).size()));
  for (const CONTROL_RECORD* Control : Controls) {
    AccessCacheEntry(CacheWrite, gVariableCache, Index, GetQuestionOffset(*Control), PartOf(Store, *Control));
  }
  return EFI_SUCCESS;
}

EFI_STATUS LoadControlDefault(const CONTROL_RECORD& Control, uint16_t DefaultId) {
  EFI_STATUS Status = EFI_SUCCESS;
  if (!Control.LocalValue && !KeepsValueInStore(Control)) return Status;
  for (const DEFAULT_VALUE& Default : Control.Defaults) {
    if (Default.DefaultId == DefaultId && !Default.Value.empty()) Status = SetControlValue(Control, Default.Value);
  }
  if (!(Control.Flags & CONTROL_FLAG_DEFAULT_EXPRESSION)) return Status;
  const Bytes Computed = EvaluateDefaultExpression(Control);
  if (Computed.empty()) return Status;
  if (DefaultId == RememberedDefaultId) {
    AccessCacheEntry(CacheWrite, gStdDefaultsCache, Control.VariableIndex, GetQuestionOffset(Control), Computed);
  }
  return SetControlValue(Control, Computed);
}

}  // namespace

EFI_STATUS LoadPageDefaults(const CONTROL_RECORD& Control, uint16_t DefaultId) {
  const PAGE_RECORD* Page = GetPageInfo(Control.PageIndex);
  if (!Page || !Page->HiiHandle) return EFI_UNSUPPORTED;
  EFI_STATUS Result = EFI_SUCCESS;
  for (const CONTROL_RECORD& Question : Page->Controls) {
    const EFI_STATUS Status = LoadControlDefault(Question, DefaultId);
    if (!EFI_ERROR(Result)) Result = Status;
  }
  return Result;
}

EFI_STATUS SavePageVariables(size_t PageIndex) { return ForEachStore(PageIndex, SaveStore); }

EFI_STATUS RestorePageVariables(size_t PageIndex) { return ForEachStore(PageIndex, RestoreStore); }
