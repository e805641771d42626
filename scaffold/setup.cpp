// Stand-ins for what the pages call and others define. Delete each with the real definition.
#include "gui/pages/board/board_info.h"
#include "gui/pages/screens/easy_page.h"
#include "gui/pages/tools/favourites.h"
#include "gui/pages/upper_layers.h"

// Easy mode.
[[gnu::weak]] NodeRef gEasyPageTree;
[[gnu::weak]] void EnterEasyPage() {}
[[gnu::weak]] void LeaveEasyPage() {}
[[gnu::weak]] void WriteBackBootOrder() {}
[[gnu::weak]] void WriteBackTuningMode() {}
[[gnu::weak]] void ReloadEasyPage() {}
[[gnu::weak]] void PrepareEasyFanGraph() {}
[[gnu::weak]] void RefreshEasyFanGraph() {}

// The tool buttons.
[[gnu::weak]] void BuildDefaultFavourites(bool) {}

// Update.
