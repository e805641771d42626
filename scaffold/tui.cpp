// Stand-ins for what the text-mode setup and the engine's services call and nobody defines yet.
#include "boot/front_end.h"
#include "boot/security/security.h"
#include "engine/services/upper_layers.h"
#include "engine/setup_hot_keys.h"
#include "tui/setup/upper_layers.h"

// The settings profiles
[[gnu::weak]] bool RunUserProfilePage(PROFILE_CALLBACK) { return false; }

// Security
[[gnu::weak]] std::unique_ptr<TuiControl> CreatePasswordControl() { return nullptr; }
[[gnu::weak]] EFI_STATUS SetHddPassword(const CONTROL_RECORD&, std::u16string_view) { return EFI_UNSUPPORTED; }
[[gnu::weak]] void SelectSecurityDrive(size_t) {}
