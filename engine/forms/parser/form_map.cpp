#include "engine/forms/parser/form_map.h"

#include "engine/forms/package.h"

namespace {

constexpr uint16_t FirstPage = 1;

// A form id in another form set says nothing about the form of that id in this one.
bool RefersWithin(ConstOpcode Opcode, const EFI_GUID& FormSetGuid) {
  if (Opcode->OpCode != IfrOp::Ref || !IfrHolds<EFI_IFR_REF>(Opcode)) return false;
  if (!IfrHolds<EFI_IFR_REF3>(Opcode)) return true;
  const EFI_GUID Target = IfrAs<EFI_IFR_REF3>(Opcode).FormSetId;
  return Target == EFI_GUID{} || Target == FormSetGuid;
}

}  // namespace

FORM_PAGE_MAP BuildFormPageMap(ConstOpcode FormSet) {
  FORM_PAGE_MAP Map;
  Map.NumberForms(FormSet);
  if (Map.PageCount() < NoPage) Map.BreakCycles(Map.FollowReferences(FormSet));
  return Map;
}

uint16_t FORM_PAGE_MAP::LookupFormPage(uint16_t FormId) const {
  const auto Found = mPages.find(FormId);
  return Found == mPages.end() ? RootPage : Found->second;
}

// A form that nothing refers to hangs under the first one.
void FORM_PAGE_MAP::NumberForms(ConstOpcode FormSet) {
  for (const ConstOpcode Opcode : ScopeOf(FormSet)) {
    if (!IsFormOpcode(Opcode)) continue;
    mPages[uint16_t{IfrAs<EFI_IFR_FORM_MAP>(Opcode).FormId}] = mParents.size();
    mParents.push_back(mParents.size() == FirstPage ? RootPage : FirstPage);
  }
}

// The last form to refer to a page is its parent. Returns the pages in the order in which they are first mentioned.
std::vector<uint16_t> FORM_PAGE_MAP::FollowReferences(ConstOpcode FormSet) {
  std::vector<uint16_t> Order;
  std::vector<bool> Mentioned(mParents.size());
  const auto Mention = [&](uint16_t Page) {
    if (!Mentioned[Page]) Order.push_back(Page);
    Mentioned[Page] = true;
  };

  uint16_t Current = RootPage;
  for (const ConstOpcode Opcode : ScopeOf(FormSet)) {
    if (IsFormOpcode(Opcode)) Mention(++Current);
    if (Current == RootPage || !RefersWithin(Opcode, IfrAs<EFI_IFR_FORM_SET>(FormSet).Guid)) continue;
    const uint16_t Target = LookupFormPage(IfrAs<EFI_IFR_REF>(Opcode).FormId);
    if (Target <= FirstPage || Target == Current) continue;
    Mention(Target);
    mParents[Target] = Current;
  }
  return Order;
}

// Going back must always end at the first page.
void FORM_PAGE_MAP::BreakCycles(const std::vector<uint16_t>& Pages) {
  std::vector<uint16_t> VisitedFrom(mParents.size(), RootPage);
  std::vector<bool> Rooted(mParents.size());
  for (const uint16_t Start : Pages) {
    uint16_t Page = Start;
    for (; Page > FirstPage && !Rooted[Page] && VisitedFrom[Page] != Start; Page = mParents[Page]) {
      VisitedFrom[Page] = Start;
    }
    if (Page > FirstPage && !Rooted[Page]) mParents[Start] = FirstPage;
    Rooted[Start] = true;
  }
}
