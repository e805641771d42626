// Puts pages into the page table: the setup data's precompiled ones, and those parsed from a form set.
#pragma once

#include <span>

#include "engine/forms/tables.h"

// Starts the page table anew from the setup data. A form set whose precompiled pages are out of date is parsed instead.
void AddStaticPages();

// Parses the form set into the page table. While it replaces its own earlier version, ReplacedPages lists that
// version's pages. Sets Parsed, and Counted for a form set that setup lists among those of other drivers.
void AddFormSetPages(FORMSET_RECORD& FormSet, std::span<const uint16_t> ReplacedPages = {});

// The root page lists the top-level pages, each behind a copy of the root page's first control.
void AddRootSubmenu(CONTROL_RECORD Submenu);
// Gives the root page its own controls; TopLevelPages of them stand for pages already.
void StartRootPage(PAGE_RECORD Root, size_t TopLevelPages);
