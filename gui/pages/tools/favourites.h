// The Pinboard: the user's favourite questions. They are kept in "Pinbd", listed on the favourites tab of the main
// frame, and edited on the tree map.
#pragma once

#include <optional>
#include <vector>

#include "gui/pages/tools/question_refs.h"
#include "platform/uefi/formats/bytes.h"

using FAVOURITE_RECORD = QUESTION_REF;

// Read once a boot, at the first entry into setup; empty until then. The defaults may fill it before that.
extern std::optional<std::vector<FAVOURITE_RECORD>> gFavouriteList;

// The records of "Pinbd", back to back. A piece of a record at the end is dropped.
std::vector<FAVOURITE_RECORD> ParseFavourites(ByteSpan Data);

// At the entry into setup, once the pages are built: the defaults when no "Delete All" is on record, then the list.
void PrepareFavourites();
void LoadFavourites();
// Adds the board's suggestions to gFavouriteList: only when nothing is stored, unless Rebuild says so. It lives with
// the tool buttons of the main frame.
void BuildDefaultFavourites(bool Rebuild = false);

// False when the question is listed already, or the list is full.
bool AddFavourite(const CONTROL_RECORD& Control);
bool RemoveFavourite(const FAVOURITE_RECORD& Record);
void DeleteAllFavourites();
void RecoverDefaultFavourites();

// For the save popup's Ok; leaving without saving keeps the stored list.
EFI_STATUS SaveFavourites();

// The rows of the favourites tab, one for each record whose question is there to show. The tab compares them with the
// rows that it has, and builds its body anew only when they differ.
ControlList ListFavouriteControls();
