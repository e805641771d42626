// Stand-ins for what the pages call and others define. Delete each with the real definition.
#include "gui/pages/board/board_info.h"
#include "gui/pages/questions/live_values.h"
#include "gui/pages/screens/easy_page.h"
#include "gui/pages/upper_layers.h"

// Easy mode.
[[gnu::weak]] NodeRef gEasyPageTree;
[[gnu::weak]] void EnterEasyPage() {}
[[gnu::weak]] void LeaveEasyPage() {}
[[gnu::weak]] void WriteBackBootOrder() {}
[[gnu::weak]] void WriteBackTuningMode() {}
[[gnu::weak]] void ReloadEasyPage() {}

[[gnu::weak]] void ShowFrontPage() {}
[[gnu::weak]] void SaveFrontPageOrder() {}

[[gnu::weak]] std::optional<uint8_t> CountSubItems(EFI_STRING_ID) { return std::nullopt; }
[[gnu::weak]] std::optional<std::u16string> GetSubItemText(EFI_STRING_ID, uint8_t) { return std::nullopt; }

// The fan control.
[[gnu::weak]] void PrepareFanProfiles() {}

// Update.
