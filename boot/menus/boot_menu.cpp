#include "boot/menus/boot_menu.h"

#include <algorithm>
#include <map>

#include "boot/launch/boot_sequence.h"
#include "boot/launch/launch.h"
#include "boot/options/boot_now.h"
#include "boot/options/option_order.h"
#include "boot/post/boot_flow.h"
#include "boot/setup/setup_entry.h"
#include "boot/variables.h"
#include "engine/boot_manager.h"
#include "engine/hooks.h"
#include "engine/state.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "resources/string_ids.h"
#include "tui/screen/text_screen.h"
#include "tui/setup/layout.h"

std::vector<BBS_MENU_ITEM> gBbsMenuItems;
std::optional<size_t> gBbsMenuSelection;

namespace {

constexpr uint16_t UnknownEntryCount = 2;

// One string for each position, reused by later menus. A popup tells its items apart by their ids, so two devices
// of the same name must not share one.
EFI_STRING_ID GetEntryToken(const BBS_MENU_ITEM& Item) {
  static std::vector<EFI_STRING_ID> Tokens;
  if (Item.Index >= Tokens.size()) Tokens.resize(Item.Index + 1);
  return Tokens[Item.Index] = NewStringAllLanguages(gEngineHiiHandle, Tokens[Item.Index], *Item.Name);
}

// As "BootOrder" lists their options, so that the first entry is the one that a plain boot starts; an option that the
// order lacks comes last. Each entry keeps its boot-now index, by which it is booted.
void SortByBootOrder(std::vector<BBS_MENU_ITEM>& Items) {
  const OptionOrder Order = GetCachedBootOrder();
  std::map<uint16_t, size_t> Places;
  for (size_t Place = 0; Place < Order.size(); ++Place) Places.try_emplace(Order[Place], Place);
  std::vector<std::pair<size_t, BBS_MENU_ITEM>> Ranked;
  for (BBS_MENU_ITEM& Item : Items) {
    const auto Entry = FindBootNowEntry(Item.Index);
    const auto Found = Entry ? Places.find(Entry->Option->OptionNumber) : Places.end();
    Ranked.emplace_back(Found == Places.end() ? Order.size() : Found->second, std::move(Item));
  }
  std::ranges::stable_sort(Ranked, {}, &std::pair<size_t, BBS_MENU_ITEM>::first);
  for (size_t Position = 0; Position < Items.size(); ++Position) Items[Position] = std::move(Ranked[Position].second);
}

}  // namespace

EFI_STATUS BuildBbsMenuItems() {
  PrepareSetupEntry();
  BootNowCountVariable.WriteValue(CountBootNowEntries());
  if (const auto Status = LoadVariableCache(&gStdDefaultsCache); EFI_ERROR(Status)) return Status;
  SetTextScreenSize(MaxScreenColumns, MaxScreenRows);

  gBbsMenuItems.clear();
  const BootNowWalk Walk;
  const uint16_t Count = BootNowCountVariable.ReadValue<uint16_t>().value_or(UnknownEntryCount);
  for (uint32_t Index = 0; Index < Count; ++Index) gBbsMenuItems.push_back({GetBootNowName(Index), Index});
  SortByBootOrder(gBbsMenuItems);
  return EFI_SUCCESS;
}

bool IsBbsMenuItemOffered(const BBS_MENU_ITEM& Item) { return Item.Name && !IsBootNowEntryDisabled(Item.Index); }

EFI_STATUS ChooseBootDevice(PostOperation::PopupMenu* ShowPopup) {
  std::vector<POPUP_MENU_ITEM> Items;
  for (const BBS_MENU_ITEM& Entry : gBbsMenuItems) {
    Items.emplace_back().StringId = IsBbsMenuItemOffered(Entry) ? GetEntryToken(Entry) : POPUP_MENU_ITEM::Unlisted;
  }
  Items.emplace_back().StringId = Str::EnterSetup;

  gBbsMenuSelection.reset();
  uint16_t Chosen = 0;
  const EFI_STATUS Status = ShowPopup(gEngineHiiHandle, Str::SelectBootDevice, Str::BootMenuHelp, Items.data(),
                                      static_cast<uint16_t>(Items.size()), &Chosen);
  if (Status == EFI_ABORTED) CallHook(HOOK_START_NORMAL_BOOT);
  if (EFI_ERROR(Status)) return Status;

  if (Chosen < gBbsMenuItems.size()) {
    gBbsMenuSelection = gBbsMenuItems[Chosen].Index;
  } else {
    gEnterSetupRequest = true;
  }
  return Status;
}

void BootFromBbsMenu() {
  if (gEnterSetupRequest) return;
  if (!gBbsMenuSelection) {
    RunBootSequence();
    return;
  }

  // Copies, because a started program may run setup and so rebuild the list.
  const size_t Chosen = *gBbsMenuSelection;
  const auto Items = gBbsMenuItems;
  BootNowByIndex(Chosen);
  for (const BBS_MENU_ITEM& Item : Items) {
    if (Item.Index != Chosen && IsBbsMenuItemOffered(Item)) BootNowByIndex(Item.Index);
  }
}

void ShowBootDevicePopup() {
  ClearTextScreen();
  SetTextModeAndLayout();
  ChooseBootDevice(gPostManager.ShowPostPopupMenu);
  gBootFlow = BootFlow::Normal;
  StoreBootFlow(BootFlow::Normal);
}
