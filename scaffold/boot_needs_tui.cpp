// Stand-ins for the boot menus, the value actions and the engine's services. Delete this file when they are defined.
#include "boot/menus/boot_menu.h"
#include "boot/setup/value_actions.h"
#include "engine/services/driver_health.h"
#include "engine/services/setup_services.h"

[[gnu::weak]] void ShowBootDevicePopup() {}
[[gnu::weak]] void BootFromBbsMenu() {}
[[gnu::weak]] void ApplyDefaultValues(const VARIABLE_CACHE&, const MESSAGE_BOX_DATA*) {}
[[gnu::weak]] void InstallSetupServices() {}
[[gnu::weak]] std::span<uint8_t> FindCachedVariable(std::u16string_view, const EFI_GUID&) { return {}; }
[[gnu::weak]] EFI_STATUS RepairBootDeviceDriver(ByteSpan) { return EFI_UNSUPPORTED; }
