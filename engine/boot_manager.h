// What the engine needs of the POST flow and the boot manager. Everything here is defined under boot/.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/uefi/hii/hii.h"

struct LOGO_TABLE_PROTOCOL;
struct POST_MANAGER_PROTOCOL;

extern POST_MANAGER_PROTOCOL gPostManager;
extern LOGO_TABLE_PROTOCOL gLogoTable;

// Sets gConsoleControl.
void InitializePostScreen();
void StartPostHotKeyPolling();
// Runs at TPL_CALLBACK whenever a graphics output arrives, and once at start-up.
void OnGraphicsOutputInstalled();

// Brings what setup shows of the secure-boot keys and modes up to date.
void CheckSecureBootKeys();
// Carries out the EFI_BROWSER_ACTION_REQUEST that a driver's callback returned.
EFI_STATUS HandleBrowserActionRequest(EFI_BROWSER_ACTION_REQUEST Request);

// A password's text as it is stored, in ByteSize bytes; an empty text stays all zeros.
Bytes EncodePasswordCopy(std::u16string_view Text, size_t ByteSize);

enum class OptionKind { Boot, Driver };

struct OptionState {
  uint16_t Number;
  bool Active;
  bool Hidden;
};

// The boot or driver options in the boot manager's own order; empty before they are discovered.
std::vector<OptionState> ListOptionStates(OptionKind Kind);
// Changes the option in memory only. Returns its whole attribute word afterwards.
uint32_t SetOptionActive(OptionKind Kind, uint16_t Number, bool Active);
// The number that stands for "Disabled" in a cached order.
uint16_t UnusedOptionNumber(OptionKind Kind);

// Deletes the variables of the options that the user removed in setup.
EFI_STATUS CommitOptionDeletions();

// The whole cached "LegacyDevOrder" after the priority question at Offset chose Device; nothing when no group is
// being edited.
std::optional<Bytes> ApplyLegacyPriorityChange(size_t Offset, uint16_t Device);
EFI_STATUS SaveLegacyDevOrder(ByteSpan CachedOrder);
// The default groups in the order of the stored ones; empty when they do not correspond.
Bytes MatchDefaultLegacyDevOrder(ByteSpan Defaults);
