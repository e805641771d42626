// The favourites that setup suggests until the user keeps a Pinboard of their own: a built-in list of the board's
// questions, by prompt and form. BuildDefaultFavourites (gui/pages/tools/favourites.h) adds them to the list.
#pragma once

#include <vector>

#include "engine/forms/tables.h"

// Whether "Pinbd" exists, even empty: then the user has a Pinboard, and no defaults are added to it.
bool HasStoredFavourites();

// The board's questions of the built-in list, in the order of the page table. Only those of the main form set count,
// and no template of a run-time list.
std::vector<const CONTROL_RECORD*> ListDefaultFavourites();
