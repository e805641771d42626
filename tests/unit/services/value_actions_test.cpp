// Discarding, loading defaults, saving, deleting options, and the boot menus.
#include "boot/setup/value_actions.h"

#include "boot/setup/option_deletion.h"
#include "engine/state.h"
#include "platform/protocols/setup_stores.h"
#include "tests/support/sample_options.h"
#include "tests/unit/services/services_test.h"

namespace Host {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr uint32_t Inactive = 0;
constexpr uint32_t Hidden = LOAD_OPTION_ACTIVE | LOAD_OPTION_HIDDEN;

using ValueActions = ServicesTest;
using BootMenus = ServicesTest;

bool IsStored(const char16_t* Name) { return NvramVariable{Name, EFI_GLOBAL_VARIABLE}.Read().has_value(); }

TEST_F(ValueActions, DiscardingDropsEditsAndTheResetUnlessSomethingWasSaved) {
  LoadSetup();
  for (const bool Saved : {false, true}) {
    SetControlNumber(FindControl(u"Offset"), 5);
    SetCachedValue(VarIndex::Language, 0, uint16_t{1});
    gResetRequired = true;
    gChangesSaved = Saved;
    LoadPreviousValues(false);
    EXPECT_EQ(mDriver.Edited().Offset, 0);
    EXPECT_EQ(ReadPlatformLanguage(), "en-US");
    EXPECT_EQ(gResetRequired, Saved);
  }
}

TEST_F(ValueActions, DefaultsSpareThePasswordsTheLanguageAndWhatADriverSetsItself) {
  mDriver.Stored.Offset = 9;
  mDriver.Stored.Speed = Workbench::BenchLayout::SpeedOption::Slow;
  LoadSetup();
  mDriver.OnCallback = [](EFI_BROWSER_ACTION) { return EFI_SUCCESS; };
  PasswordStore Passwords{.UserPassword = {1}, .AdminPassword = {2}, .QuietBoot = LogoMode::TextScreen};
  SetCachedValue(VarIndex::Passwords, 0, Passwords);
  SetCachedValue(VarIndex::Language, 0, uint16_t{1});

  ApplyDefaultValues(gStdDefaultsCache, nullptr);
  Passwords = GetCachedValue<PasswordStore>(VarIndex::Passwords);
  EXPECT_EQ(std::tuple(Passwords.UserPassword[0], Passwords.AdminPassword[0], Passwords.QuietBoot),
            std::tuple(1, 2, LogoMode::Fitted));
  EXPECT_EQ(GetCachedValue<uint16_t>(VarIndex::Language), 1);
  EXPECT_EQ(mDriver.Edited().Offset, 0);
  EXPECT_EQ(mDriver.Edited().Speed, mDriver.Stored.Speed);
  EXPECT_TRUE(gResetRequired);
}

TEST_F(ValueActions, AnOldDefaultOrderIsFittedToTodaysOptions) {
  SampleOptions Options{{u"A"}, {u"B", Hidden}, {u"C"}, {u"D"}};
  LoadSetup();
  gStdDefaultsCache[VarIndex::BootOrder] = {9, 0, 2, 0, 2, 0, 0, 0};
  ApplyDefaultValues(gStdDefaultsCache, nullptr);
  EXPECT_THAT(GetCachedBootOrder(), ElementsAre(2, 0, gUnusedBootOptionNumber, 1));
}

TEST_F(ValueActions, ASaveThatLostAWriteIsNoSave) {
  LoadSetup();
  SetControlNumber(FindControl(u"Offset"), 5);
  SetControlNumber(FindControl(u"Virtualization"), 0);
  Variables().BeforeWrite = [](const VariableName& Id) { return Id.Name == u"Setup" ? EFI_DEVICE_ERROR : EFI_SUCCESS; };
  EXPECT_FALSE(SaveSetupChanges(nullptr));
  EXPECT_EQ(mDriver.Stored.Offset, 5);
}

TEST_F(ValueActions, ADeletionIsUndoneByDiscardingAndMadeFinalBySaving) {
  SampleOptions Options{{u"A"}, {u"B", Inactive}, {u"C"}, {u"D", Hidden}};
  LoadSetup();
  const OptionOrder Before = GetCachedBootOrder();
  DeleteBootOption(7);
  DeleteBootOption(1);
  EXPECT_THAT(GetCachedBootOrder(), ElementsAre(0, 2, 3));
  EXPECT_EQ(GetCachedValue<uint16_t>(VarIndex::BootOptionCount), 3);
  EXPECT_THAT(Boxes, ElementsAre("SUCCESS: Boot Option Deleted Successfully"));

  LoadPreviousValues(false);
  EXPECT_EQ(GetCachedBootOrder(), Before);
  EXPECT_EQ(gBootOptions.at(1).OptionNumber, 1);

  DeleteBootOption(0);
  EXPECT_TRUE(IsStored(u"Boot0000"));
  ASSERT_TRUE(SaveSetupChanges(nullptr));
  LoadPreviousValues(false);
  EXPECT_FALSE(IsStored(u"Boot0000") || FindBootOption(0));
  EXPECT_THAT(ReadBootOrder(), ElementsAre(2, 1, 3));
}

// The menu goes by the boot-now indexes, not by the boot order. After ESC the first entry is the choice, unless it is
// disabled; a hidden one is not listed, but it boots.
TEST_F(BootMenus, TheChoiceBootsFirstAndThenTheOtherEnabledEntriesInOrder) {
  SampleOptions Options{{u"Off", Inactive}, {u"Twin"}, {u"Unseen", Hidden}, {u"Twin"}};
  WriteBootOrder({3, 2, 1, 0});
  LoadSetup();
  const std::pair<std::vector<decltype(SCAN_NULL)>, std::vector<uint16_t>> Cases[] = {
      {{}, {1, 2, 3}}, {{SCAN_DOWN}, {3, 1, 2}}, {{SCAN_ESC}, {1, 2, 3}}, {{SCAN_UP}, {}}};
  for (const auto& [Moves, Started] : Cases) {
    Options.Started.clear();
    gPostStatus = PostStatus::WaitingForHotKeys;
    Cpu().Start([] {
      ShowBootDevicePopup();
      BootFromBbsMenu();
    });
    for (const auto Move : Moves) Keyboard().Press(Move);
    if (Cpu().IsRunning()) Keyboard().Press(u'\r');
    ASSERT_TRUE(Cpu().RunToEnd());
    EXPECT_EQ(Options.Started, Started);
    EXPECT_EQ(gEnterSetupRequest, Started.empty());
  }
}

TEST_F(BootMenus, ThePlainMenuShortensNamesAndScrolls) {
  SampleOptions Options{{u"Exactly twenty-eight letters"},
                        {u"Just twenty-nine letters here"},
                        {u"C"},
                        {u"D"},
                        {u"E"},
                        {u"F"},
                        {u"G"},
                        {u"H"},
                        {u"Ninth"}};
  LoadSetup();
  Cpu().Start(ShowBbsMenu);
  Cpu().RunFor(100ms);
  EXPECT_TRUE(Console().Shows("Exactly twenty-eight letters") && Console().Shows("Just twenty-nine letters ..."));
  for (int Step = 0; Step < 10; ++Step) Keyboard().Press(SCAN_DOWN);
  EXPECT_TRUE(Console().Shows("Ninth") && !Console().Shows("Exactly")) << Console().Text();
  Keyboard().Press(u'\r');
  EXPECT_EQ(gBbsMenuSelection, 8u);
  EXPECT_THAT(Options.Started, IsEmpty());
}

}  // namespace
}  // namespace Host
