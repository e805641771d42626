// The keys that decide how the boot goes on: DEL, F2 or '.' for setup, F8 for the boot menu, a Key#### for its boot
// option, and TAB to leave the logo. A timer polls them until the POST flow takes over.
#pragma once

#include <span>

#include "boot/post/boot_flow.h"
#include "platform/protocols/key_code.h"

/// Claims a key of the platform's own, by returning what the boot flow is to do for it; else returns null.
using HotKeyMatcher = BootFlowHandler (*)(const KEY_RECORD& Key);

/// Defined by the platform, beside its hook table.
extern const std::span<const HotKeyMatcher> gHotKeyMatchers;

bool MatchRegisteredHotKey(const KEY_RECORD& Key, std::span<const HotKeyMatcher> Matchers = gHotKeyMatchers);

/// The hook's entry. Of the keys that have queued up, only the first counts.
void PollPostHotKeys(EFI_EVENT Timer, void* Context);

/// Runs the whole hook.
void PollHotKeysNow();

/// Whether a key has asked for setup or for a boot flow.
bool IsHotKeyRequestPending();

void StartPostHotKeyTimer();
void EFIAPI StopPostHotKeyTimer();

void InstallPostHotKeyService();
