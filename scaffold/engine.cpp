// Stand-ins for what the engine calls and others define. Delete each with the real definition.
#include "engine/boot_manager.h"
#include "engine/front_end.h"
#include "engine/hooks.h"
#include "engine/services/form_browser.h"
#include "platform/protocols/logo_table.h"
#include "platform/protocols/post_manager.h"

static EFI_STATUS EFIAPI NoFlow() { return EFI_UNSUPPORTED; }

// boot
[[gnu::weak]] extern const HOOK_TABLE gHookTable{};
[[gnu::weak]] POST_MANAGER_PROTOCOL gPostManager{.RunPostBootFlow = NoFlow};
[[gnu::weak]] LOGO_TABLE_PROTOCOL gLogoTable{};
[[gnu::weak]] void InitializePostScreen() {}
[[gnu::weak]] void StartPostHotKeyPolling() {}
[[gnu::weak]] void OnGraphicsOutputInstalled() {}
[[gnu::weak]] EFI_STATUS HandleBrowserActionRequest(EFI_BROWSER_ACTION_REQUEST) { return EFI_SUCCESS; }
[[gnu::weak]] std::vector<OptionState> ListOptionStates(OptionKind) { return {}; }
[[gnu::weak]] uint32_t SetOptionActive(OptionKind, uint16_t, bool) { return 0; }
[[gnu::weak]] uint16_t UnusedOptionNumber(OptionKind) { return 0; }
[[gnu::weak]] std::optional<Bytes> ApplyLegacyPriorityChange(size_t, uint16_t) { return std::nullopt; }
[[gnu::weak]] EFI_STATUS SaveLegacyDevOrder(ByteSpan) { return EFI_SUCCESS; }
[[gnu::weak]] Bytes MatchDefaultLegacyDevOrder(ByteSpan) { return {}; }

// tui
[[gnu::weak]] EFI_FORM_BROWSER2_PROTOCOL gFormBrowser{};
[[gnu::weak]] void ReplaceFormBrowser() {}
[[gnu::weak]] EFI_STATUS CommitOptionDeletions() { return EFI_SUCCESS; }
[[gnu::weak]] void CloseTextSetup() {}
[[gnu::weak]] void OnTextSetupLanguageChanged() {}
[[gnu::weak]] void OnTextSetupPageRefreshed(size_t) {}

// setup
[[gnu::weak]] void RebindPageNodes() {}
[[gnu::weak]] void BuildPageBodies(size_t, size_t) {}
[[gnu::weak]] void DropPageBody(size_t) {}
[[gnu::weak]] void OpenPageByIndex(size_t) {}
