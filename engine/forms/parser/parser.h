// Turns a form set's opcodes into pages, controls and variable records.
#pragma once

#include "engine/forms/tables.h"

// Only these two classes of form set belong in setup.
bool HasSetupClass(const FORMSET_RECORD& FormSet);

// The pages are numbered from 1 in the order of their forms, and refer to each other by those numbers; the caller finds
// them their places in the page table. The form set's stores are merged into Variables, which is unchanged when the
// form set is refused.
std::optional<std::vector<PAGE_RECORD>> ParseFormSet(const FORMSET_RECORD& FormSet,
                                                     std::vector<VARIABLE_RECORD>& Variables);
