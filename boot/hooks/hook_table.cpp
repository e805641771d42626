// What this platform attaches to the engine's hooks. The entries of a hook run in the order given; a hook that is not
// listed does nothing.
#include "boot/hooks/input_map.h"
#include "boot/hooks/password_entries.h"
#include "boot/hooks/post_entries.h"
#include "boot/hooks/setup_entries.h"
#include "boot/launch/boot_policy.h"
#include "boot/legacy/legacy_bios.h"
#include "boot/legacy/legacy_tables.h"
#include "boot/logo/logo.h"
#include "boot/menus/boot_menu.h"
#include "boot/options/option_names.h"
#include "boot/post/hot_keys.h"
#include "boot/post/post_state.h"
#include "boot/security/password_hash.h"
#include "boot/security/security.h"
#include "boot/setup/value_actions.h"
#include "engine/hooks.h"
#include "engine/services/setup_services.h"
#include "tui/controls/setup_control.h"

constexpr HOOK_TABLE gHookTable{
    .DrawPostLogo = {DrawPostLogo, BlankSetupHint, HonourPendingReset, DrawUhdHintImage, SignalConsoleInReady,
                     BlankUhdHintImage},
    .PostSecurityCheck = {CheckBootPasswordIfRequested, StartHddSecurityCheck},
    .EnterSetup = {CheckSetupEntryPassword, AddDrivePortToBootNames, NotifySetupEntry},
    .DriverEntry = {InitPostMessageWindow, InstallPostHotKeyService},
    .MapKeyToAction = {MapKeyToAction},
    .PollPostHotKeys = {PollPostHotKeys, PollPlatformKeys},
    .BeforeLegacyBoot = {SelectNativeGraphicsMode, ClearLegacyRsdpCopy},
    .AfterLegacyBoot = {RetryLegacyGroupDevices},
    .BeforeUefiBoot = {ClosePendingPostTimer, SelectNativeGraphicsMode, PublishLegacyTables, NotifyBeforeUefiBoot,
                       BootFixedDiskBootManager},
    .AfterUefiBoot = {NotifyAfterUefiBoot},
    .AfterSaveChanges = {CountSettingsUpdate},
    .AfterLoadDefaults = {CheckSecureBootKeys, SyncTpmSetupValues},
    .EncodePassword = {EncodePassword},
    .GetTextColors = {GetTextColors},
    .AfterDiscardChanges = {CheckSecureBootKeys},
    .ShowBootMenu = {ShowBootDevicePopup},
    .BootMenuSelection = {MarkBootFromBootMenu},
    .LoadDefaults = {ApplyDefaultValues},
    .BeforeSetupReset = {ClearCmosResetFlag, DisableSettingsPreservation},
    .MapClickToAction = {MapClickToAction},
    .PrepareSetupPages = {ApplyPageVisibilityRules, ReplaceTextControlHandlers},
    .TextPostScreenShown = {SignalConsoleInReady},
    .SetupStarted = {PrepareCsmSettings, InstallSetupServices, CheckSecureBootKeys},
    .Spare27 = NoEntries{},
};

/// This platform has no POST hot keys of its own.
constexpr std::span<const HotKeyMatcher> gHotKeyMatchers;
