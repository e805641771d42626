/*
 * Starts the engine driver against the simulated board and checks what it registers, what remains
 * after a failed start, and when it takes over the consoles. Tests that call SetupEngineEntry
 * directly choose the state of the firmware first, then announce consoles or install protocols to
 * set off the engine's notifications. Others damage the setup data before parsing it, or build and
 * clean up the tables twice. Two small tests at the end cover hook dispatch and number parsing
 * without the fixture.
 */
#include "engine/hooks.h"
#include "engine/numbers.h"
#include "engine/questions/conditions.h"
#include "engine/questions/expression.h"
#include "platform/protocols/logo_table.h"
#include "platform/protocols/setup_forms.h"
#include "tests/support/board.h"
#include "tests/unit/engine/fixture.h"

namespace {

using Startup = Engine;

// Asks with a size of zero and no buffer, so the call fails but reports the size it would need.
// That size divided by the size of a handle is the number of lists, and it stays 0 if there are
// none.
size_t PackageListCount() {
  auto* Database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  size_t Size = 0;
  Database->ListPackageLists(Database, EFI_HII_PACKAGE_TYPE_ALL, nullptr, &Size, nullptr);
  return Size / sizeof(EFI_HII_HANDLE);
}

TEST_F(Startup, InstallsItsProtocolsOnOneHandleAndReplacesAnEarlierBrowser) {
  // Installed before the driver starts. Afterwards a search for the browser protocol must find the
  // engine's handle alone.
  EFI_FORM_BROWSER2_PROTOCOL Earlier{};
  InstallOnNewHandle(Earlier);
  Setup.Write(Bytes{1, 2});
  StartDriver();
  for (const EFI_GUID& Guid :
       {POST_MANAGER_PROTOCOL::Guid, EFI_FORM_BROWSER2_PROTOCOL::Guid, LOGO_TABLE_PROTOCOL::Guid}) {
    EXPECT_THAT(LocateHandles(Guid), ElementsAre(gPostManagerHandle));
  }
  EXPECT_EQ(GetHiiString(OwnStringsHandle, 1), u"English");
  EXPECT_EQ(GetCachedVariable(VarIndex::Setup), (Bytes{1, 2}));
}

TEST_F(Startup, AFailedEntryLeavesNothingRegistered) {
  // The handles and the number of package lists are captured once, before the first attempt. All
  // three failures are compared with that same state, so something left behind by one attempt also
  // shows in the next.
  const auto ExpectFailure = [Handles = LocateAllHandles(), Lists = PackageListCount()](EFI_STATUS Status) {
    EXPECT_EQ(SetupEngineEntry(gImageHandle, gST), Status);
    EXPECT_EQ(LocateAllHandles(), Handles);
    EXPECT_EQ(PackageListCount(), Lists);
  };
  Host::Volume().Files[Host::SetupDriverFile()].clear();
  ExpectFailure(EFI_NOT_FOUND);

  Bytes Data = Blob.Build();
  // One byte short. The whole blob is put back below, so that the third attempt gets past this
  // check and fails at the notification instead.
  PutBlob({Data.begin(), Data.end() - 1});
  ExpectFailure(EFI_VOLUME_CORRUPTED);

  PutBlob(Data);
  gBS->RegisterProtocolNotify = Host::Service<[](const EFI_GUID*, EFI_EVENT, void**) { return EFI_OUT_OF_RESOURCES; }>;
  ExpectFailure(EFI_OUT_OF_RESOURCES);
}

// The added submenu is page 1 and leads to itself, the highest valid index, so the undamaged blob
// must parse. Every damage is then applied to a fresh copy of it.
TEST_F(Startup, RefusesABlobThatIsCutShortOrNamesWhatItLacks) {
  Blob.Pages.push_back({.Controls = {{.Type = CONTROL_TYPE_SUBMENU, .Destination = 1}}});
  const Bytes Whole = Blob.Build();
  ASSERT_TRUE(ParseSetupDataHeader(Whole));
  // Steps of 7 bytes place the cuts at even and odd offsets, from the empty blob up to just below
  // the full size.
  for (size_t Size = 0; Size < Whole.size(); Size += 7) EXPECT_FALSE(ParseSetupDataHeader(ByteSpan{Whole}.first(Size)));

  // With two pages, 2 is the first parent or destination out of range. The last damage fills a
  // variable's name completely and so leaves no terminating zero.
  void (*const Damages[])(SetupDataBuilder&) = {
      [](auto& Data) { Data.Pages[1].GuidIndex = 1; },
      [](auto& Data) { Data.Pages[1].Parent = 2; },
      [](auto& Data) { Data.Pages[1].Controls[0].Destination = 2; },
      [](auto& Data) { Data.Pages.clear(); },
      [](auto& Data) { Data.Variables.clear(); },
      [](auto& Data) { Data.PackageSizes.clear(); },
      [](auto& Data) { std::ranges::fill(Data.Variables[3].Name, u'x'); },
  };
  for (const auto& Damage : Damages) {
    SetupDataBuilder Damaged = Blob;
    Damage(Damaged);
    EXPECT_FALSE(ParseSetupDataHeader(Damaged.Build())) << &Damage - Damages;
  }
}

TEST_F(Startup, ThePostScreenWaitsForAllItsConsolesAndIgnoresAVirtualDisplay) {
  static Host::Display Virtual;
  // With the real screen's protocol gone, the virtual display on its new handle is the remaining
  // graphics output, and it must not count as the screen.
  UninstallProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>(Host::Screen().Handle, Host::Screen());
  InstallOnNewHandle<EFI_GRAPHICS_OUTPUT_PROTOCOL>(Virtual);
  Host::StartBoard();
  ASSERT_EQ(SetupEngineEntry(gImageHandle, gST), EFI_SUCCESS);
  Host::AnnounceConsoles();
  EXPECT_FALSE(gConsoleControl || gPostHotKeysStarted);

  // Consoles are not announced again; installing the screen's protocol is enough to make the
  // engine look once more and start both parts.
  InstallProtocol<EFI_GRAPHICS_OUTPUT_PROTOCOL>(Host::Screen().Handle, Host::Screen());
  EXPECT_TRUE(gConsoleControl && gPostHotKeysStarted);
}

TEST_F(Startup, AKeyboardCountsOnlyOnceItIsTheConsole) {
  Host::StartBoard();
  // Without ConIn the keyboard's protocol may exist, but it is not the console. The screen part
  // starts and the hot keys wait.
  EFI_SIMPLE_TEXT_INPUT_PROTOCOL* const Console = std::exchange(gST->ConIn, nullptr);
  ASSERT_EQ(SetupEngineEntry(gImageHandle, gST), EFI_SUCCESS);
  Host::AnnounceConsoles();
  EXPECT_TRUE(gConsoleControl);
  EXPECT_FALSE(gPostHotKeysStarted);

  gST->ConIn = Console;
  // Setting ConIn notifies nobody. This second input protocol is installed for the notification it
  // causes, on which the engine finds ConIn in place.
  static EFI_SIMPLE_TEXT_INPUT_PROTOCOL Another = *Console;
  InstallOnNewHandle(Another);
  EXPECT_TRUE(gPostHotKeysStarted);
}

TEST_F(Startup, TheBoardsFormsParseAgainAfterACleanUp) {
  Host::StartBoard();
  ASSERT_EQ(SetupEngineEntry(gImageHandle, gST), EFI_SUCCESS);
  // Counted before the tables are built: a clean-up must bring the variable list back to this
  // length and not empty it.
  const size_t StaticVariables = gVariableList.size();
  // The second run shows that the clean-up leaves a state from which the tables can be built
  // again.
  for (int Run = 0; Run < 2; ++Run) {
    ASSERT_EQ(BuildSetupTables(), EFI_SUCCESS);
    LoadDefaultsCaches();
    LoadVariableCache(&gStdDefaultsCache);
    EXPECT_EQ(gDynamicPageCount, 0u);
    EXPECT_EQ(gPageTable[1].FormId, SetupForm::TabGroup);
    for (const uint16_t Tab : SetupTabForms) EXPECT_EQ(Must(FindPageByGuidAndForm(MainFormSetGuid, Tab)).ParentPage, 1);
    EXPECT_FALSE(ReportNoSubmitIf());
    CleanupSetupEngine(EFI_SUCCESS);
    EXPECT_EQ(gVariableList.size(), StaticVariables);
    EXPECT_EQ(FindPageByFormSetGuid(MainFormSetGuid), nullptr);
  }
}

// A table entry has three states: a list of functions, which run in order, an explicit NoEntries,
// which runs nothing, and no mention at all, which runs the default.
TEST(Hooks, TheDefaultRunsOnlyWhenTheTableLeavesTheHookOut) {
  // Static because the hook entries are plain function pointers, whose lambdas cannot capture a
  // local.
  static std::vector<int> Seen;
  constexpr HOOK_TABLE Table{.DrawPostLogo = {+[] { Seen.push_back(1); }, +[] { Seen.push_back(2); }},
                             .EnterSetup = NoEntries{}};
  const auto Results = [&](HookId<void()> Id) {
    Seen.clear();
    ForEachHookEntry(
        Id, +[] { Seen.push_back(9); }, [](auto Entry) { Entry(); }, Table);
    return Seen;
  };
  EXPECT_THAT(Results(HOOK_DRAW_POST_LOGO), ElementsAre(1, 2));
  EXPECT_THAT(Results(HOOK_ENTER_SETUP), IsEmpty());
  EXPECT_THAT(Results(HOOK_START_NORMAL_BOOT), ElementsAre(9));
}

TEST(Numbers, ParsingStopsAtTheFirstForeignCharacter) {
  EXPECT_EQ(ParseNumber(u"12abZ", NumberMode::Hexadecimal), 0x12ABu);
  EXPECT_EQ(ParseNumber(u"12ab", NumberMode::Decimal), 12u);
  // In unsigned decimal the minus sign is itself a foreign character, so parsing stops before any
  // digit and gives 0.
  EXPECT_EQ(ParseNumber(u"-42", NumberMode::Decimal), 0u);
  EXPECT_EQ(static_cast<int64_t>(ParseNumber(u"-42x", NumberMode::SignedDecimal)), -42);
}

}  // namespace
