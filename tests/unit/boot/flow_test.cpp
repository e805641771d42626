// The POST flow: the wait, the hot keys, the boot flows, and what happens when nothing boots.
#include "boot/post/hot_keys.h"
#include "boot/post/post_notice.h"
#include "boot/post/post_state.h"
#include "engine/forms/tables.h"
#include "engine/strings/languages.h"
#include "engine/strings/strings.h"
#include "engine/variables/cache.h"
#include "platform/protocols/boot/boot_events.h"
#include "platform/protocols/boot/boot_hand_over.h"
#include "platform/protocols/boot/post_files.h"
#include "platform/protocols/boot/post_hot_key_service.h"
#include "platform/protocols/boot/post_notice.h"
#include "platform/protocols/setup_forms.h"
#include "resources/string_ids.h"
#include "tests/support/board.h"
#include "tests/unit/boot/fixture.h"

namespace {

constexpr uint16_t NoTimeout = 0xFFFF;
constexpr std::string_view InSetup = "setup: entering";

int gHandOvers = 0;

void InstallHandOver() {
  static BOOT_HAND_OVER_PROTOCOL HandOver{Service<[] { return ++gHandOvers, EFI_ABORTED; }>};
  InstallOnNewHandle(HandOver);
  StoreBootFlow(BootFlow::HandOver);
}

TEST(PostFlow, WaitsOutTheTimeoutThenTriesEveryOptionThenEntersSetup) {
  AddLoaderOption(3);
  AddLoaderOption(1);
  StartPost();
  const int& WaitsOver = CountEvents(BootEvent::AfterHotKeyWait);
  const int& FirstTries = CountEvents(BootEvent::FirstBootOptionTried);
  Global(u"BootNext").WriteValue(uint32_t{1});  // Of the wrong size: neither used nor deleted.

  StartFlow(5);
  Cpu().RunFor(4900ms);
  EXPECT_EQ(WaitsOver, 0);
  EXPECT_EQ(gPostManager.GetPostStatus(nullptr, nullptr, nullptr, nullptr), 3u);
  EXPECT_TRUE(gLanguageTable.empty()) << "nothing has shown a text that needs it";
  ASSERT_TRUE(RunUntilTrace(InSetup, 1s));
  EXPECT_THAT(gLaunches, ElementsAre(3, 1));
  EXPECT_EQ(FirstTries, 1);
  EXPECT_TRUE(Global(u"BootNext").Read());
  EXPECT_FALSE(Global(u"BootCurrent").Read());
}

TEST(PostFlow, AMissingTimeoutBecomesTenSeconds) {
  StartPost();
  StartFlow(std::nullopt);
  EXPECT_FALSE(RunUntilTrace(InSetup, 9900ms));
  EXPECT_TRUE(RunUntilTrace(InSetup, 200ms));
  EXPECT_THAT(ReadVariableFromStore(VarIndex::Timeout), ElementsAre(10, 0));
}

TEST(PostFlow, AnOptionThatVanishesFromUnderTheOrderEndsTheWalk) {
  for (const uint16_t Number : {1, 2}) AddLoaderOption(Number);
  StartPost();
  StartFlow(1);
  WriteBootOrder({1, 7, 2});
  ASSERT_TRUE(RunUntilTrace(InSetup));
  EXPECT_THAT(gLaunches, ElementsAre(1));
}

TEST(PostFlow, AnOptionAddedAfterAFailedLaunchIsTriedInTheSameWalk) {
  for (const uint16_t Number : {1, 2}) AddLoaderOption(Number);
  StartPost();
  // So the board does once the first option has failed, for a drive that it had left unconnected.
  const Event Board = Event::OnProtocol(BootEvent::FirstBootOptionTried, Service<[](EFI_EVENT, void*) {
                                          AddLoaderOption(3);
                                          WriteBootOrder({1, 2, 3});
                                        }>);
  StartFlow(1);
  ASSERT_TRUE(RunUntilTrace(InSetup));
  EXPECT_THAT(gLaunches, ElementsAre(1, 2, 3));
}

TEST(PostFlow, AKeyPressedBeforeTheFlowIsActedOnWithoutWaiting) {
  AddLoaderOption(1);
  StartPost();
  Keyboard().Press(SCAN_F8);
  Cpu().RunFor(1s);
  EXPECT_TRUE(Console().Shows("Entering Boot Menu..."));

  static PostStatus StatusAfterWait;
  const Event Watch =
      Event::OnProtocol(BootEvent::AfterHotKeyWait, Service<[](EFI_EVENT, void*) { StatusAfterWait = gPostStatus; }>);
  StartFlow(NoTimeout);
  ASSERT_TRUE(RunUntilTrace(InSetup, 100ms));
  EXPECT_EQ(StatusAfterWait, PostStatus::BootMenu);
  EXPECT_EQ(ReadStoredBootFlow(), BootFlow::BootMenu);
}

TEST(PostFlow, TheSecurityChecksRunEvenIfTheScreenCameUpWithoutAKeyboard) {
  StartDriver();
  auto* const KeyboardInput = std::exchange(gST->ConIn, nullptr);
  Host::AnnounceConsoles();
  ASSERT_TRUE(gConsoleControl);
  ASSERT_FALSE(gPostHotKeysStarted);

  gST->ConIn = KeyboardInput;
  StartFlow(NoTimeout);
  EXPECT_TRUE(gPostHotKeysStarted);
  EXPECT_EQ(Global(u"BootOptionSupport").ReadValue<uint32_t>(), 1u);
}

TEST(PostFlow, AUserNeverGetsIntoSetup) {
  AddLoaderOption(1);
  StartPost();
  gSystemAccessLevel = AccessLevel::User;
  StartFlow(NoTimeout);
  Keyboard().Press(SCAN_DELETE);
  ASSERT_TRUE(RunUntilTrace("post: stopped: nothing was booted"));
  EXPECT_THAT(gLaunches, ElementsAre(1));
  EXPECT_FALSE(Host::Log().Contains(InSetup));
}

TEST(PostFlow, ABootHeldBackForSetupStopsAUserWithAMessage) {
  AddLoaderOption(1);
  StartPost();
  gSystemAccessLevel = AccessLevel::User;
  StoreBootFlow(BootFlow::ErrorPage);
  StartFlow(NoTimeout);
  Keyboard().Press(SCAN_DELETE);
  EXPECT_TRUE(RunUntilTrace("post: stopped"));
  EXPECT_TRUE(Console().Shows("The system cannot boot until")) << Console().Text();
  EXPECT_TRUE(Cpu().IsRunning());
  EXPECT_THAT(gLaunches, IsEmpty());
  EXPECT_FALSE(Host::Log().Contains(InSetup));
}

TEST(PostFlow, ACallFromALoaderThatSetupStartedLeavesTheRunningSetupAlone) {
  StartPost();
  gPostFlowDepth = 1;
  gInSetup = true;
  gPostStatus = PostStatus::Booting;
  EXPECT_EQ(gPostManager.RunPostBootFlow(), EFI_UNSUPPORTED);
  EXPECT_FALSE(Host::Log().Contains(InSetup));
  EXPECT_EQ(gPostFlowDepth, 1u);
  EXPECT_TRUE(gInSetup);
  EXPECT_TRUE(gPostScreenActive);
  EXPECT_EQ(gPostStatus, PostStatus::Booting);
}

TEST(HotKeys, TheServiceReportsRequestsAndStopsTheTimer) {
  StartPost();
  auto* HotKeys = LocateProtocol<POST_HOT_KEY_SERVICE_PROTOCOL>();
  HotKeys->StopTimer();
  Keyboard().Queue({SCAN_DELETE, 0}, EFI_LEFT_SHIFT_PRESSED);
  bool EnterSetup = false;
  uint32_t Flow = 1;
  EXPECT_EQ(HotKeys->Poll(&EnterSetup, &Flow), EFI_NOT_READY);

  Keyboard().Press(u'.');
  Cpu().RunFor(2s);
  EXPECT_FALSE(gEnterSetupRequest);
  EXPECT_EQ(HotKeys->Poll(&EnterSetup, &Flow), EFI_SUCCESS);
  EXPECT_TRUE(EnterSetup && Flow == 0);
}

TEST(HotKeys, OnlyTheFirstKeyOfAPollCounts) {
  StartPost();
  static std::deque<uint16_t> Queued{SCAN_F1, SCAN_DELETE};
  HandleProtocol<KEY_CODE_PROTOCOL>(gST->ConsoleInHandle)->ReadKey = Service<[](KEY_CODE_PROTOCOL*, KEY_RECORD* Key) {
    *Key = {.KeyToggleState = EFI_KEY_STATE_EXPOSED};
    if (!Queued.empty()) Key->ScanCode = Queued.front(), Queued.pop_front();
    return EFI_SUCCESS;
  }>;
  PollHotKeysNow();
  EXPECT_TRUE(Queued.empty());
  EXPECT_FALSE(gEnterSetupRequest);
}

TEST(HotKeys, AKeyboardThatNeverRunsDryIsLeftAlone) {
  StartPost();
  static int Reads = 0;
  HandleProtocol<KEY_CODE_PROTOCOL>(gST->ConsoleInHandle)->ReadKey = Service<[](KEY_CODE_PROTOCOL*, KEY_RECORD* Key) {
    *Key = {.ScanCode = SCAN_F1};
    return 1000 < ++Reads ? EFI_NOT_READY : EFI_SUCCESS;
  }>;
  PollHotKeysNow();
  EXPECT_LE(Reads, 64);
}

TEST(HotKeys, APlatformKeyRunsTheHandlerThatItsMatcherNames) {
  const HotKeyMatcher Matchers[] = {[](const KEY_RECORD& Key) -> BootFlowHandler {
    return Key.ScanCode == SCAN_F12 ? +[] { return EFI_TIMEOUT; } : nullptr;
  }};
  EXPECT_FALSE(MatchRegisteredHotKey({.ScanCode = SCAN_F11}, Matchers));
  EXPECT_TRUE(MatchRegisteredHotKey({.ScanCode = SCAN_F12}, Matchers));
  StoreBootFlow(BootFlow::PlatformKey);
  EXPECT_EQ(ProcessBootFlow(), EFI_TIMEOUT);
}

TEST(BootFlows, EachRecordGivesItsVerdicts) {
  StartPost();
  const struct {
    BootFlow Flow;
    EFI_STATUS Process, Fallback;
    bool OpensMainPage;
  } Cases[] = {
      {BootFlow::Normal, EFI_SUCCESS, EFI_UNSUPPORTED, false},
      {BootFlow::FirmwareUpdate, EFI_SUCCESS, EFI_NOT_STARTED, true},
      {BootFlow::ErrorPage, EFI_UNSUPPORTED, EFI_NOT_STARTED, false},
      {BootFlow::RetryForever, EFI_NOT_STARTED, EFI_NOT_STARTED, false},
      {BootFlow::KeyOption, EFI_NOT_FOUND, EFI_UNSUPPORTED, false},
      {BootFlow{99}, EFI_SUCCESS, EFI_SUCCESS, false},
  };
  for (const auto& Case : Cases) {
    SCOPED_TRACE(static_cast<int>(Case.Flow));
    gEnterSetupRequest = false;
    StoreBootFlow(Case.Flow);
    EXPECT_EQ(ProcessBootFlow(), Case.Process);
    EXPECT_EQ(gEnterSetupRequest, Case.OpensMainPage);
    EXPECT_EQ(RunBootFlowFallback(), Case.Fallback);
  }
  EXPECT_EQ(gPageTable[gRequestedStartPage].FormId, SetupForm::Main);

  NvramVariable{u"TPMBootFlow", "B6460A49-0AC1-484F-AE58-F16EB239DB3D"_guid}.WriteValue(BootFlow::ErrorPage);
  EXPECT_EQ(ProcessBootFlow(), EFI_UNSUPPORTED);
}

TEST(BootFlows, ARecordShowsItsMessageForItsTime) {
  StartPost();
  ApplyBootFlowRecord({.Flow = BootFlow::Normal, .MessageId = Str::EmbeddedNetwork, .MessageSeconds = 2});
  EXPECT_TRUE(Console().Shows("Embedded Network"));
  EXPECT_TRUE(gPendingPostTimer);
  Cpu().RunFor(3s);
  EXPECT_FALSE(gPendingPostTimer);
}

TEST(BootFlows, OsIndicationsKeepsOtherBitsAndAsksForSetupOnce) {
  NvramVariable{u"OsIndicationsSupported", EFI_GLOBAL_VARIABLE, VariableAccess::VolatileRuntime}.WriteValue(0x44UL);
  Global(u"OsIndications").WriteValue(0x05UL);
  AddLoaderOption(1);
  StartPost();
  EXPECT_EQ(Global(u"OsIndicationsSupported").ReadValue<uint64_t>(), 0x01u);
  EXPECT_EQ(Global(u"OsIndications").ReadValue<uint64_t>(), 0x04u);
  EXPECT_EQ(ReadStoredBootFlow(), BootFlow::FirmwareUi);
  StartFlow(NoTimeout);
  EXPECT_TRUE(RunUntilTrace(InSetup, 100ms));
}

TEST(BootFlows, OsIndicationsAreLeftAloneWhenTheirSupportCannotBeAnnounced) {
  Global(u"OsIndicationsSupported").WriteValue(0x44UL);  // Stored, so the volatile one cannot be written.
  Global(u"OsIndications").WriteValue(0x05UL);
  StartPost();
  EXPECT_EQ(Global(u"OsIndicationsSupported").ReadValue<uint64_t>(), 0x44u);
  EXPECT_EQ(Global(u"OsIndications").ReadValue<uint64_t>(), 0x05u);
  EXPECT_EQ(ReadStoredBootFlow(), BootFlow::Normal);
}

TEST(BootFlows, RetryingWithoutOptionsSaysSoUntilSetupIsAskedFor) {
  StartPost();
  StoreBootFlow(BootFlow::RetryForever);
  StartFlow(NoTimeout);
  Keyboard().Press(u'x');
  EXPECT_TRUE(Console().Shows("No option to boot to."));
  EXPECT_FALSE(Host::Log().Contains(InSetup));
  Keyboard().Press(SCAN_F2);
  EXPECT_TRUE(RunUntilTrace(InSetup, 1s));
}

TEST(BootFlows, RetryingWaitsForAKeyEvenWhereTheKeyCodesLeaveItInTheConsole) {
  StartPost();
  HandleProtocol<KEY_CODE_PROTOCOL>(gST->ConsoleInHandle)->ReadKey =
      Service<[](KEY_CODE_PROTOCOL*, KEY_RECORD*) { return EFI_NOT_READY; }>;
  StoreBootFlow(BootFlow::RetryForever);
  StartFlow(NoTimeout);
  Keyboard().Press(u'x');
  Cpu().RunFor(1s);
  EXPECT_LE(std::ranges::count(Host::Log().Lines, std::string{"boot: no option to boot to"}), 2);
}

TEST(HandOver, LaunchesThroughTheBoardOnceAndLeavesTheOrderAlone) {
  for (const uint16_t Number : {2, 1}) AddLoaderOption(Number);
  WriteBootOrder({2, 2, 9});
  StartPost();
  InstallHandOver();
  const auto& Result = StartFlow(NoTimeout);
  ASSERT_TRUE(Cpu().RunToEnd(100ms));
  EXPECT_EQ(Result, EFI_ABORTED);
  EXPECT_EQ(gHandOvers, 1);
  EXPECT_THAT(gLaunches, IsEmpty());
  EXPECT_THAT(ReadBootOrder(), ElementsAre(2, 2, 9));
  EXPECT_TRUE(ReadStoredBootFlow() == BootFlow::Normal && gPostFlowDepth == 0);
}

TEST(HandOver, LeavesBootNextToTheFullBoot) {
  for (const uint16_t Number : {1, 2}) AddLoaderOption(Number);
  Global(u"BootNext").WriteValue(uint16_t{2});
  StartPost();
  InstallHandOver();
  StartFlow();
  ASSERT_TRUE(Cpu().RunToEnd());
  StartFlow();
  ASSERT_TRUE(RunUntilTrace(InSetup));
  EXPECT_EQ(gHandOvers, 0);
  EXPECT_THAT(gLaunches, ElementsAre(2, 1, 2));
}

TEST(HandOver, GivesWayToAKeyThatIsBeingHeld) {
  AddLoaderOption(1);
  StartPost();
  InstallHandOver();
  Host::Chipset().Ports.Values[0x64] = 0x1D;
  const auto& Result = StartFlow();
  Cpu().RunFor(500ms);
  Keyboard().Press(SCAN_DELETE);
  ASSERT_TRUE(Cpu().RunToEnd());
  EXPECT_EQ(Result, EFI_UNSUPPORTED);
  EXPECT_EQ(Host::Chipset().Ports.Values[0x80], 0x1Du);
  EXPECT_TRUE(gHandOvers == 0 && ReadStoredBootFlow() == BootFlow::Normal);
}

TEST(HandOver, FallsBackOnRemovableMediaAndThenTheShell) {
  UsbDrive();
  StartPost();
  InstallHandOver();
  const int& BeforeShell = CountEvents(BootEvent::BeforeShellFallback);
  EXPECT_EQ(RunBootFlowFallback(), EFI_UNSUPPORTED);
  EXPECT_TRUE(gHandOvers == 2 && BeforeShell == 1);
}

TEST(PostNotice, IsShownWhenPendingAndMaySendTheUserIntoSetup) {
  static std::string Calls;
  static POST_NOTICE_PROTOCOL Notice{.Show = Service<[](uint8_t* Answer) {
                                       Calls += "show ";
                                       *Answer = POST_NOTICE_PROTOCOL::EnterSetupAnswer;
                                       return EFI_SUCCESS;
                                     }>,
                                     .Prepare = Service<[] { Calls += "prepare "; }>};
  static POST_NOTICE_CHECK_PROTOCOL Check{Service<[](POST_NOTICE_PROTOCOL* Record) {
    Record->LastingNotice = POST_NOTICE_PROTOCOL::Pending;
    return EFI_SUCCESS;
  }>};
  InstallOnNewHandle(Notice);
  InstallOnNewHandle(Check);
  const NvramVariable Failure{u"CMOSfailflag", "C89DC9C7-5105-472C-A743-B1621E142B41"_guid};
  Failure.Write(Bytes{7, 1});
  StartPost();

  StartFlow(NoTimeout);
  ASSERT_TRUE(RunUntilTrace(InSetup, 100ms));
  EXPECT_EQ(Calls, "prepare show ");
  EXPECT_EQ(Failure.Read(), (Bytes{7, 0}));
}

TEST(PostNotice, AHandOverShowsOnlyWhatTheSettingsAskFor) {
  static int Shown = 0;
  static POST_NOTICE_PROTOCOL Notice{.Notice = POST_NOTICE_PROTOCOL::Pending,
                                     .Show = Service<[](uint8_t*) { return ++Shown, EFI_SUCCESS; }>,
                                     .Prepare = Service<[] { ADD_FAILURE() << "fast boot is off"; }>};
  static POST_NOTICE_CHECK_PROTOCOL Check{Service<[](POST_NOTICE_PROTOCOL*) { return EFI_SUCCESS; }>};
  InstallOnNewHandle(Notice);
  InstallOnNewHandle(Check);
  StartPost();
  InstallHandOver();
  EditStore<SetupStore>([](SetupStore& Setup) { Setup.FastBoot = 0; });
  RunPostNotice();
  EXPECT_EQ(Shown, 0);
  EditStore<SetupStore>([](SetupStore& Setup) { Setup.NoticeRequested = 1, Setup.NoticeReason = 11; });
  RunPostNotice();
  EXPECT_TRUE(Shown == 1 && !gEnterSetupRequest);
}

}  // namespace
