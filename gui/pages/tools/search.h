// The search: every setting of the main form set whose English prompt holds the term, as rows that edit it in place,
// each with the way to its own page.
#pragma once

#include <string_view>
#include <vector>

#include "gui/pages/model/page_node.h"
#include "gui/pages/tools/question_refs.h"

extern NodeRef gSearchPageTree;

// Room for this many hits; a search stops there.
inline constexpr size_t MaxSearchHits = 512;
// The longest term that is taken.
inline constexpr size_t MaxSearchLength = 31;

// The questions whose prompts hold the term, ignoring the case of a to z, in the order of the page table. A question
// shown on several pages is a hit on each.
std::vector<QUESTION_REF> CollectSearchHits(std::u16string_view Term);

// F9 over the main frame or the easy page.
void HotKeyF9();
// After the forms changed: the rows follow the hits.
void RebuildSearchResults();
