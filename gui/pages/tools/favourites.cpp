#include "gui/pages/tools/favourites.h"

#include <algorithm>

#include "gui/pages/model/cached_store.h"
#include "gui/pages/tools/tree_map.h"
#include "platform/uefi/variable.h"

std::optional<std::vector<FAVOURITE_RECORD>> gFavouriteList;

namespace {

constexpr NvramVariable PinboardVariable{u"Pinbd", SetupToolsGuid, VariableAccess::StoredRuntime};
// 1 after "Delete All" emptied the list, 0 once it holds something the user chose or restored.
constexpr NvramVariable DeletedAllVariable{u"CheckFavDelAll", SetupToolsGuid, VariableAccess::Stored};

// Beyond what was read, the list takes this many more.
constexpr size_t SpareRecords = 100;
size_t gFavouriteCapacity = SpareRecords;

void WriteDeletedAll(bool Deleted) { DeletedAllVariable.WriteValue<uint8_t>(Deleted); }

std::vector<FAVOURITE_RECORD>& List() { return gFavouriteList ? *gFavouriteList : gFavouriteList.emplace(); }

}  // namespace

std::vector<FAVOURITE_RECORD> ParseFavourites(ByteSpan Data) {
  ByteReader In{Data};
  std::vector<FAVOURITE_RECORD> Records;
  while (In.Remaining() >= sizeof(FAVOURITE_RECORD)) {
    const FAVOURITE_RECORD Record{.ControlIndex = In.U16(), .ControlKey = In.U16(), .FormId = In.U16()};
    Records.push_back(Record);
  }
  return Records;
}

void PrepareFavourites() {
  if (!gFavouriteList && DeletedAllVariable.ReadValue<uint8_t>().value_or(0) == 0) BuildDefaultFavourites();
  LoadFavourites();
}

void LoadFavourites() {
  if (!gFavouriteList) {
    const auto Stored = PinboardVariable.Read();
    gFavouriteList = Stored ? ParseFavourites(*Stored) : std::vector<FAVOURITE_RECORD>{};
  }
  // The defaults may have filled the list before it was read.
  gFavouriteCapacity = std::max(gFavouriteCapacity, gFavouriteList->size() + SpareRecords);
  BuildTreeMap();
}

bool AddFavourite(const CONTROL_RECORD& Control) {
  const FAVOURITE_RECORD Record = MakeQuestionRef(Control);
  std::vector<FAVOURITE_RECORD>& Records = List();
  if (std::ranges::count(Records, Record) || Records.size() >= gFavouriteCapacity) return false;
  Records.push_back(Record);
  WriteDeletedAll(false);
  return true;
}

bool RemoveFavourite(const FAVOURITE_RECORD& Record) {
  std::vector<FAVOURITE_RECORD>& Records = List();
  const auto Found = std::ranges::find(Records, Record);
  if (Found == Records.end()) return false;
  Records.erase(Found);
  return true;
}

void DeleteAllFavourites() {
  WriteDeletedAll(true);
  // Records whose questions are gone have no row, but would otherwise stay for good.
  List().clear();
}

void RecoverDefaultFavourites() {
  DeleteAllFavourites();
  BuildDefaultFavourites(true);
  WriteDeletedAll(false);
}

EFI_STATUS SaveFavourites() {
  if (!gFavouriteList) return EFI_SUCCESS;
  return PinboardVariable.Write(
      {reinterpret_cast<const uint8_t*>(gFavouriteList->data()), gFavouriteList->size() * sizeof(FAVOURITE_RECORD)});
}

ControlList ListFavouriteControls() {
  ControlList Controls;
  for (const FAVOURITE_RECORD& Record : gFavouriteList.value_or(std::vector<FAVOURITE_RECORD>{})) {
    if (auto Control = FindReferencedControl(Record)) Controls.push_back(std::move(*Control));
  }
  return Controls;
}
