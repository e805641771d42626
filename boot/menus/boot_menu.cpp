#include "boot/menus/boot_menu.h"

#include "boot/launch/launch.h"
#include "boot/options/boot_now.h"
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
size_t gBbsMenuSelection = 0;

namespace {

constexpr uint16_t UnknownEntryCount = 2;

// One string for each position, reused by later menus. A popup tells its items apart by their ids, so two devices
// of the same name must not share one.
EFI_STRING_ID GetEntryToken(const BBS_MENU_ITEM& Item) {
  static std::vector<EFI_STRING_ID> Tokens;
  if (Item.Index >= Tokens.size()) Tokens.resize(Item.Index + 1);
  return Tokens[Item.Index] = NewStringAllLanguages(gEngineHiiHandle, Tokens[Item.Index], *Item.Name);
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
  return EFI_SUCCESS;
}

bool IsBbsMenuItemOffered(const BBS_MENU_ITEM& Item) { return Item.Name && !IsBootNowEntryDisabled(Item.Index); }

EFI_STATUS ChooseBootDevice(PostOperation::PopupMenu* ShowPopup) {
  std::vector<POPUP_MENU_ITEM> Items;
  for (const BBS_MENU_ITEM& Entry : gBbsMenuItems) {
    Items.emplace_back().StringId = IsBbsMenuItemOffered(Entry) ? GetEntryToken(Entry) : POPUP_MENU_ITEM::Unlisted;
  }
  Items.emplace_back().StringId = Str::EnterSetup;

  gBbsMenuSelection = 0;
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
  // Copies, because a started program may run setup and so rebuild the list. After ESC the first entry is the choice,
  // which a disabled option cannot be.
  const size_t Chosen = gBbsMenuSelection, Count = gBbsMenuItems.size();
  if (!IsBootNowEntryDisabled(Chosen)) BootNowByIndex(Chosen);
  for (size_t Index = 0; Index < Count; ++Index) {
    if (Index != Chosen && !IsBootNowEntryDisabled(Index)) BootNowByIndex(Index);
  }
}

void ShowBootDevicePopup() {
  ClearTextScreen();
  SetTextModeAndLayout();
  ChooseBootDevice(gPostManager.ShowPostPopupMenu);
  gBootFlow = BootFlow::Normal;
  StoreBootFlow(BootFlow::Normal);
}
