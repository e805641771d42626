// The engine's extension points. A hook is a list of functions, fixed at build time, that runs at one place of POST,
// boot or setup; the platform attaches its behaviour by listing it in gHookTable.
//
//   CallHook(HOOK_AFTER_SAVE_CHANGES);
//   CallHookWithArgs(HOOK_LOAD_DEFAULTS, gStdDefaultsCache, nullptr);
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>
#include <vector>

#include "engine/actions.h"
#include "platform/uefi/base.h"

struct KEY_RECORD;
struct MESSAGE_BOX_DATA;

// The text screen's colour scheme: scheme entry N is element N - 1.
using TEXT_COLORS = std::array<uint8_t, 15>;

// Marks a hook that the platform wants to do nothing, not even its default.
struct NoEntries {};

struct HOOK_TABLE;
template <class Function>
class HOOK_RECORD;

// A hook's id carries the type of its functions, so a call with the wrong arguments does not compile.
template <class Function>
using HookId = HOOK_RECORD<Function> HOOK_TABLE::*;

template <class Function>
using HookEntries = std::span<Function* const>;

// Defined by the platform.
extern const HOOK_TABLE gHookTable;

// The hook's entries in table order; nothing when the table leaves the hook out, and then the caller's default runs.
template <class Function>
std::optional<HookEntries<Function>> FindHook(HookId<Function> Id, const HOOK_TABLE& Table = gHookTable);

template <class Function>
class HOOK_RECORD {
 public:
  static constexpr size_t MaxEntries = 8;

  // A hook that the table leaves out.
  constexpr HOOK_RECORD() = default;
  constexpr HOOK_RECORD(NoEntries) : mPresent(true) {}
  template <class... Others>
  constexpr HOOK_RECORD(Function* First, Others... Rest)
      : mEntries{First, Rest...}, mCount(1 + sizeof...(Rest)), mPresent(true) {}

 private:
  friend std::optional<HookEntries<Function>> FindHook<Function>(HookId<Function> Id, const HOOK_TABLE& Table);

  std::array<Function*, MaxEntries> mEntries{};
  size_t mCount = 0;
  bool mPresent = false;
};

struct HOOK_TABLE {
  using Step = HOOK_RECORD<void()>;
  using Spare = HOOK_RECORD<uintptr_t(void*)>;

  Step DrawPostLogo{};
  HOOK_RECORD<bool()> PostSecurityCheck{};  // True: the entry drew on the screen.
  Step EnterSetup{};
  Step StartNormalBoot{};
  Step DriverEntry{};
  Step PostFlowStart{};
  HOOK_RECORD<InputAction(KEY_RECORD)> MapKeyToAction{};  // By value, so that no entry sees another's changes.
  HOOK_RECORD<void(EFI_EVENT, void*)> PollPostHotKeys{};  // Runs at TPL_CALLBACK too.
  Step BeforeLegacyBoot{};
  Step AfterLegacyBoot{};
  Step BeforeUefiBoot{};
  Step AfterUefiBoot{};
  Step AfterSaveChanges{};
  Step AfterLoadDefaults{};
  Step PostWaitLoop{};
  Spare Spare10{}, Spare11{}, Spare12{}, Spare13{};
  HOOK_RECORD<void(std::span<uint8_t>)> EncodePassword{};  // In: zero-padded UCS-2 text. Out: the bytes to store.
  HOOK_RECORD<void(TEXT_COLORS&)> GetTextColors{};
  Step KeyRejected{};
  Step AfterRestoreUserDefaults{};
  Step DefaultsLoaded{};
  Step AfterDiscardChanges{};
  Step ValueChanged{};
  Step ShowBootMenu{};
  Step BootMenuSelection{};
  // Takes a defaults cache, and the box that asks first or null.
  HOOK_RECORD<void(const std::vector<std::vector<uint8_t>>&, const MESSAGE_BOX_DATA*)> LoadDefaults{};
  Step BeforeSetupReset{};
  HOOK_RECORD<InputAction(const CLICK_RECORD*)> MapClickToAction{};
  Step BeforeBootNow{};
  Step PostScreenReady{};
  Step PrepareSetupPages{};
  Step TextPostScreenShown{};
  HOOK_RECORD<void(void*, void*)> Spare24{};
  Step LeaveQuietBoot{};
  Step SetupStarted{};
  Step Spare27{};
};

constexpr auto HOOK_DRAW_POST_LOGO = &HOOK_TABLE::DrawPostLogo;
constexpr auto HOOK_POST_SECURITY_CHECK = &HOOK_TABLE::PostSecurityCheck;
constexpr auto HOOK_ENTER_SETUP = &HOOK_TABLE::EnterSetup;
constexpr auto HOOK_START_NORMAL_BOOT = &HOOK_TABLE::StartNormalBoot;
constexpr auto HOOK_DRIVER_ENTRY = &HOOK_TABLE::DriverEntry;
constexpr auto HOOK_POST_FLOW_START = &HOOK_TABLE::PostFlowStart;
constexpr auto HOOK_MAP_KEY_TO_ACTION = &HOOK_TABLE::MapKeyToAction;
constexpr auto HOOK_POLL_POST_HOT_KEYS = &HOOK_TABLE::PollPostHotKeys;
constexpr auto HOOK_BEFORE_LEGACY_BOOT = &HOOK_TABLE::BeforeLegacyBoot;
constexpr auto HOOK_AFTER_LEGACY_BOOT = &HOOK_TABLE::AfterLegacyBoot;
constexpr auto HOOK_BEFORE_UEFI_BOOT = &HOOK_TABLE::BeforeUefiBoot;
constexpr auto HOOK_AFTER_UEFI_BOOT = &HOOK_TABLE::AfterUefiBoot;
constexpr auto HOOK_AFTER_SAVE_CHANGES = &HOOK_TABLE::AfterSaveChanges;
constexpr auto HOOK_AFTER_LOAD_DEFAULTS = &HOOK_TABLE::AfterLoadDefaults;
constexpr auto HOOK_POST_WAIT_LOOP = &HOOK_TABLE::PostWaitLoop;
constexpr auto HOOK_SPARE_10 = &HOOK_TABLE::Spare10;
constexpr auto HOOK_SPARE_11 = &HOOK_TABLE::Spare11;
constexpr auto HOOK_SPARE_12 = &HOOK_TABLE::Spare12;
constexpr auto HOOK_SPARE_13 = &HOOK_TABLE::Spare13;
constexpr auto HOOK_ENCODE_PASSWORD = &HOOK_TABLE::EncodePassword;
constexpr auto HOOK_GET_TEXT_COLORS = &HOOK_TABLE::GetTextColors;
constexpr auto HOOK_KEY_REJECTED = &HOOK_TABLE::KeyRejected;
constexpr auto HOOK_AFTER_RESTORE_USER_DEFAULTS = &HOOK_TABLE::AfterRestoreUserDefaults;
constexpr auto HOOK_DEFAULTS_LOADED = &HOOK_TABLE::DefaultsLoaded;
constexpr auto HOOK_AFTER_DISCARD_CHANGES = &HOOK_TABLE::AfterDiscardChanges;
constexpr auto HOOK_VALUE_CHANGED = &HOOK_TABLE::ValueChanged;
constexpr auto HOOK_SHOW_BOOT_MENU = &HOOK_TABLE::ShowBootMenu;
constexpr auto HOOK_BOOT_MENU_SELECTION = &HOOK_TABLE::BootMenuSelection;
constexpr auto HOOK_LOAD_DEFAULTS = &HOOK_TABLE::LoadDefaults;
constexpr auto HOOK_BEFORE_SETUP_RESET = &HOOK_TABLE::BeforeSetupReset;
constexpr auto HOOK_MAP_CLICK_TO_ACTION = &HOOK_TABLE::MapClickToAction;
constexpr auto HOOK_BEFORE_BOOT_NOW = &HOOK_TABLE::BeforeBootNow;
constexpr auto HOOK_POST_SCREEN_READY = &HOOK_TABLE::PostScreenReady;
constexpr auto HOOK_PREPARE_SETUP_PAGES = &HOOK_TABLE::PrepareSetupPages;
constexpr auto HOOK_TEXT_POST_SCREEN_SHOWN = &HOOK_TABLE::TextPostScreenShown;
constexpr auto HOOK_SPARE_24 = &HOOK_TABLE::Spare24;
constexpr auto HOOK_LEAVE_QUIET_BOOT = &HOOK_TABLE::LeaveQuietBoot;
constexpr auto HOOK_SETUP_STARTED = &HOOK_TABLE::SetupStarted;
constexpr auto HOOK_SPARE_27 = &HOOK_TABLE::Spare27;

template <class Function>
std::optional<HookEntries<Function>> FindHook(HookId<Function> Id, const HOOK_TABLE& Table) {
  const HOOK_RECORD<Function>& Record = Table.*Id;
  if (!Record.mPresent) return std::nullopt;
  return HookEntries<Function>(Record.mEntries).first(Record.mCount);
}

// Hands Visit every entry of the hook, or Default when the table leaves the hook out.
template <class Function>
void ForEachHookEntry(HookId<Function> Id, Function* Default, auto Visit, const HOOK_TABLE& Table = gHookTable) {
  const auto Entries = FindHook(Id, Table);
  if (!Entries && Default) Visit(Default);
  for (Function* Entry : Entries.value_or(HookEntries<Function>{})) Visit(Entry);
}

inline void CallHook(HookId<void()> Id, void (*Default)() = nullptr) {
  ForEachHookEntry(Id, Default, [](auto Entry) { Entry(); });
}

template <class First, class Second>
void CallHookWithArgs(HookId<void(First, Second)> Id, std::type_identity_t<First> Argument1,
                      std::type_identity_t<Second> Argument2,
                      std::type_identity_t<void(First, Second)>* Default = nullptr) {
  ForEachHookEntry(Id, Default, [&](auto Entry) { Entry(Argument1, Argument2); });
}

// The last entry's result; zero when no entry ran.
template <class Result, class Parameter>
Result CallHookWithResult(HookId<Result(Parameter)> Id, std::type_identity_t<Parameter> Argument,
                          std::type_identity_t<Result(Parameter)>* Default = nullptr) {
  Result Last{};
  ForEachHookEntry(Id, Default, [&](auto Entry) { Last = Entry(Argument); });
  return Last;
}

// Runs every entry; true when any of them drew on the screen.
bool InvokePostSecurityHook(bool (*Default)() = nullptr);
InputAction InvokeMapKeyHook(const KEY_RECORD& Key);
InputAction InvokeMapClickHook(const CLICK_RECORD* Click);
TEXT_COLORS InvokeTextColorsHook();
void InvokeEncodePasswordHook(std::span<uint8_t> Password);
// The notify function of the POST timers.
void EFIAPI InvokePostHotKeyHook(EFI_EVENT Event, void* Context);

// The entry of HOOK_BEFORE_SETUP_RESET that clears the board's reset flag in extended CMOS.
void ClearCmosResetFlag();
