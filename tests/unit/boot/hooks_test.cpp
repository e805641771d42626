// The platform's hook entries, and the steps around entering setup.
#include "engine/hooks.h"

#include "boot/hooks/setup_entries.h"
#include "boot/setup/setup_entry.h"
#include "engine/events.h"
#include "engine/forms/form_sets.h"
#include "engine/services/setup_services.h"
#include "engine/strings/languages.h"
#include "engine/strings/strings.h"
#include "engine/variables/defaults.h"
#include "platform/protocols/boot/boot_events.h"
#include "platform/protocols/boot/boot_policy.h"
#include "platform/protocols/boot/pending_reset.h"
#include "platform/protocols/boot/platform_key_poll.h"
#include "platform/protocols/boot/platform_string.h"
#include "platform/protocols/key_code.h"
#include "platform/protocols/setup_forms.h"
#include "platform/uefi/event.h"
#include "resources/string_ids.h"
#include "tests/support/board.h"
#include "tests/unit/boot/fixture.h"
#include "tui/version_strings.h"

namespace {

TEST(Hooks, ModifiersAndCaseChangeWhatAKeyMeans) {
  const std::tuple<char16_t, uint32_t, InputAction> Cases[] = {
      {u'\t', 0, InputAction::Tab},
      {u'\t', EFI_RIGHT_SHIFT_PRESSED, InputAction::ShiftTab},
      {u'\t', EFI_LEFT_CONTROL_PRESSED, InputAction::None},
      {u'k', 0, InputAction::HelpUp},
      {u'K', 0, InputAction::Letter},
      {u'7', EFI_LEFT_ALT_PRESSED, InputAction::Digit},
  };
  for (const auto& [Character, Shift, Action] : Cases)
    EXPECT_EQ(InvokeMapKeyHook({.UnicodeChar = Character, .KeyShiftState = EFI_SHIFT_STATE_VALID | Shift}), Action);
}

TEST(Hooks, APendingResetHappensOnceTheLogoIsUp) {
  static PENDING_RESET_PROTOCOL Reset{1, EfiResetWarm};
  InstallOnNewHandle(Reset);
  StartDriver(LogoMode::Centred);
  Cpu().Start(Host::AnnounceConsoles);
  Cpu().RunToEnd();
  EXPECT_EQ(Cpu().WasReset(), EfiResetWarm);
  EXPECT_FALSE(Reset.Pending);
}

TEST(Hooks, OtherDriversHearOfTheKeyboardWhenItArrives) {
  StartDriver();
  bool Ready = false;
  const Event Watch = Event::OnGroup(BootEvent::ConsoleInReady, SetFlagOnEvent, &Ready);
  auto* const Input = std::exchange(gST->ConIn, nullptr);
  Host::AnnounceConsoles();
  EXPECT_FALSE(Ready);
  gST->ConIn = Input;
  InstallOnNewHandle(*Input);
  EXPECT_TRUE(Ready);
}

TEST(Hooks, TheBoardIsToldOfKeyPollsSetupSavesAndMenuBoots) {
  static int Polls = 0, Entries = 0;
  static PLATFORM_KEY_POLL_PROTOCOL Keys{
      .Poll = Service<[](PLATFORM_KEY_POLL_PROTOCOL*, size_t) { return ++Polls, EFI_SUCCESS; }>};
  static BOOT_POLICY_PROTOCOL Policy{.NotifySetupEntry = Service<[] { return ++Entries, EFI_SUCCESS; }>};
  InstallOnNewHandle(Keys);
  InstallOnNewHandle(Policy);
  StartPost();
  Cpu().RunFor(1100ms);
  PrepareSetupEntry();
  for (const auto Hook : {HOOK_AFTER_SAVE_CHANGES, HOOK_AFTER_SAVE_CHANGES, HOOK_BOOT_MENU_SELECTION}) CallHook(Hook);

  EXPECT_TRUE(Polls == 3 && Entries == 1);
  EXPECT_EQ(NvramVariable(u"SetUpdateCountVar", "81C76078-BFDE-4368-9790-570914C01A65"_guid).ReadValue<int>(), 2);
  EXPECT_EQ(NvramVariable(u"BbsPopupCalled", "B540A530-6978-4DA7-91CB-7207D764D262"_guid).ReadValue<int>(), 0x55AA55AA);
}

TEST(Hooks, TheMainFormsBecomeTabs) {
  StartPost();
  ASSERT_EQ(BuildSetupTables(), EFI_SUCCESS);
  ApplyPageVisibilityRules();
  EXPECT_EQ(FindPageByGuidAndForm(MainFormSetGuid, SetupForm::Boot)->ParentPage, RootPage);
  EXPECT_NE(FindPageByGuidAndForm(MainFormSetGuid, SetupForm::Storage)->ParentPage, RootPage);
  EXPECT_EQ(FindPageByGuidAndForm(MainFormSetGuid, SetupForm::TabGroup)->Flags, PAGE_FLAG_HIDDEN);
}

TEST(Hooks, ASaveDecidesWhetherTheLegacyBiosStarts) {
  using enum CsmMode;
  StartPost();
  EditStore<SetupStore>([](SetupStore& Setup) { Setup.CsmLaunch = Disabled; });
  const struct {
    CsmMode Setting;
    bool SecureBoot, Forced;
    CsmMode Launch;
  } Cases[] = {{Disabled, false, false, Disabled},
               {Enabled, true, false, Enabled},
               {Auto, false, false, Enabled},
               {Auto, true, false, Disabled},
               {Auto, true, true, Enabled}};
  auto& Setup = *ViewStore<SetupStore>(FindCachedVariable(SetupStore::Name, SetupStore::Guid));
  for (const auto& [Setting, SecureBoot, Forced, Launch] : Cases) {
    if (Forced) NvramVariable{u"ForceCsmEnable", SetupVariableGuid}.WriteValue(true);
    DefaultBootOrder.WriteValue(uint16_t{1});
    PrepareCsmSettings();
    Setup.CsmSetting = Setting;
    FindCachedVariable(SecureBootStore::Name, SecureBootStore::Guid)[0] = SecureBoot;
    SignalNamedEvent(BeforeSaveEvent);
    EXPECT_EQ(Setup.CsmLaunch, Launch);
    EXPECT_EQ(DefaultBootOrder.Read().has_value(), Launch == Disabled);
  }

  // Without the Secure Boot settings in the cache, the automatic choice is made as with Secure Boot off.
  NvramVariable{u"ForceCsmEnable", SetupVariableGuid}.Delete();
  PrepareCsmSettings();
  Setup.VideoRomPolicy = RomPolicy::Ignore;
  for (size_t Index = 0; Index < gVariableList.size(); ++Index) {
    if (gVariableList[Index].Is(SecureBootStore::Name, SecureBootStore::Guid)) gVariableCache[Index].clear();
  }
  SignalNamedEvent(BeforeSaveEvent);
  EXPECT_EQ(Setup.CsmLaunch, Enabled);
  EXPECT_EQ(Setup.VideoRomPolicy, RomPolicy::LegacyOnly);

  PrepareCsmSettings();
  gVariableCache[VarIndex::Setup] = Bytes(10);
  SignalNamedEvent(BeforeSaveEvent);
  EXPECT_EQ(gVariableCache[VarIndex::Setup], Bytes(10));
}

TEST(SetupEntry, IsPreparedOnceInABoot) {
  StartPost();
  const int& Signals = CountEvents(BootEvent::EnteringSetup);
  for (int Time = 0; Time < 2; ++Time) PrepareSetupEntry();
  EXPECT_EQ(Signals, 2);
  EXPECT_EQ(gSystemAccessLevel, AccessLevel::Administrator);
  EXPECT_THAT(Host::Log().Codes, ElementsAre(Host::StatusCode{1, 0x03050007}));
}

TEST(SetupEntry, TheBoardsVersionGoesWhereEachLanguageHasItsDigits) {
  static std::string_view Version = "2.34.5678 203";
  static PLATFORM_STRING_PROTOCOL Strings{.GetString = Service<[](uint32_t, const char** Text, size_t* Size) {
                                            *Text = Version.data(), *Size = Version.size();
                                            return EFI_SUCCESS;
                                          }>};
  InstallOnNewHandle(Strings);
  StartPost();
  FormatVersionStrings();
  NewOrSetString(gEngineHiiHandle, Str::VersionLine, "ja-JP", u"版 1.00.0001 (2018)");

  PatchVersionStrings();
  EXPECT_EQ(GetHiiString(Str::VersionLine), u"Version 1.00.0001. Copyright (C) 2018 Vorlan") << "the text is too short";
  Version = "2.34.5678 2031";
  PatchVersionStrings();
  EXPECT_EQ(GetHiiString(Str::VersionLine), u"Version 2.34.5678. Copyright (C) 2031 Vorlan");
  EXPECT_EQ(GetHiiString(gEngineHiiHandle, Str::VersionLine, "ja-JP"), u"版 2.34.5678 (2031)");
}

}  // namespace
