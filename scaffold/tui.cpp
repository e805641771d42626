// Stand-ins for what the text-mode setup and the engine's services call and nobody defines yet.
#include "boot/front_end.h"
#include "engine/services/upper_layers.h"
#include "engine/setup_hot_keys.h"
#include "tui/setup/upper_layers.h"

// The settings profiles
[[gnu::weak]] bool RunUserProfilePage(PROFILE_CALLBACK) { return false; }
