// The tree of a form set's forms, as its references imply it. Pages are numbered from 1 in the order of their forms.
#pragma once

#include <map>
#include <vector>

#include "engine/forms/opcodes.h"

class FORM_PAGE_MAP {
 public:
  friend FORM_PAGE_MAP BuildFormPageMap(ConstOpcode FormSet);

  size_t PageCount() const { return mParents.size() - 1; }
  // RootPage for a form that the form set does not have.
  uint16_t LookupFormPage(uint16_t FormId) const;
  // RootPage for the first form only.
  uint16_t ParentOf(uint16_t Page) const { return mParents[Page]; }

 private:
  FORM_PAGE_MAP() = default;
  void NumberForms(ConstOpcode FormSet);
  std::vector<uint16_t> FollowReferences(ConstOpcode FormSet);
  void BreakCycles(const std::vector<uint16_t>& Pages);

  std::map<uint16_t, uint16_t> mPages;
  std::vector<uint16_t> mParents{RootPage};
};

FORM_PAGE_MAP BuildFormPageMap(ConstOpcode FormSet);
