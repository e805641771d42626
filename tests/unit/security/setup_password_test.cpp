// Changing passwords in the graphical and in the text-mode setup, and what a user may do there.
#include "board/common/events.h"
#include "boot/launch/launch.h"
#include "boot/options/boot_options.h"
#include "boot/security/drives.h"
#include "boot/security/security.h"
#include "boot/setup/setup_entry.h"
#include "boot/setup/value_actions.h"
#include "engine/forms/opcodes.h"
#include "engine/front_end.h"
#include "engine/state.h"
#include "engine/strings/languages.h"
#include "platform/uefi/event.h"
#include "tests/support/board.h"
#include "tests/support/loaded_setup.h"
#include "tests/support/setup.h"
#include "tests/support/workbench.h"
#include "tests/unit/security/memory_search.h"
#include "tests/unit/security/security_test.h"
#include "tui/setup/control_map.h"
#include "tui/setup/layout.h"

namespace {

using namespace Host;

#define EXPECT_SHOWS(Wanted) EXPECT_TRUE(Shows(Wanted)) << testing::PrintToString(ShownTexts())

// Looks in the cache, where a change made in setup stands before it is saved.
bool IsAdministratorPassword(std::u16string_view Text) {
  return VerifyPassword(GetCachedValue<PasswordStore>(VarIndex::Passwords).AdminPassword, Text);
}

// The consoles come first, then the signal that the devices are connected. The tests need it
// before setup is entered or loaded, so that the drive has its row and its controls.
void ConnectDrive() {
  AnnounceConsoles();
  SignalEventGroup(Board::DevicesConnectedGroup);
}

// Asks the drive itself, and not the record that setup keeps of it.
bool DriveHasPassword() { return *GetHddRecord(0)->ReadStatus() & HddStatus::Enabled; }

class PasswordDialog : public SetupTest {
 protected:
  static void OpenSecurityPage() {
    ConnectDrive();
    EnterGraphicalSetup();
    OpenPath("Main", {"Security"});
  }

  static void Open(std::string_view Row) {
    FocusRow(Row);
    PressEnter();
  }

  // Enter moves on from a field, and the last one presses "Ok".
  static void Fill(std::initializer_list<std::u16string_view> Fields) {
    for (const std::u16string_view Text : Fields) {
      Keyboard().Type(Text);
      PressEnter();
    }
    PressEnter();
  }
};

// After an error box the dialog is still open, so the next Fill follows without another Open.
TEST_F(PasswordDialog, SetsChangesAndClearsASetupPassword) {
  OpenSecurityPage();
  Screen().Save("security_page");
  Open("Administrator Password");
  EXPECT_FALSE(Shows("Enter Current Password"));
  Fill({u"one", u"two"});
  EXPECT_SHOWS("Invalid Password");
  PressEnter();
  // The "é" is not taken and the backspace removes the "x", which leaves "first". The confirmation
  // may differ in case.
  Fill({u"fiérsx\bt", u"FIRST"});
  EXPECT_TRUE(IsAdministratorPassword(u"first"));
  EXPECT_EQ(RowValue("Administrator Password Status"), "Installed");
  // The new password is in the cache alone, since nothing has been saved yet.
  EXPECT_FALSE(HoldsPassword(PasswordVariable.ReadValue<PasswordStore>()->AdminPassword));

  Open("Administrator Password");
  Fill({u"", u"new", u"new"});
  EXPECT_SHOWS("Invalid Password");
  PressEnter();
  Fill({u"wrong", u"new", u"new"});
  EXPECT_SHOWS("Invalid Current Password. Retry?");
  PressEnter();
  // Stops in the middle of the entry for the picture. The empty text in the Fill below just
  // presses Enter to finish this field. "x" and "y" are both a 21st character and are dropped, so
  // the two entries agree.
  Keyboard().Type(u"First\r12345678901234567890x");
  Screen().Save("password_dialog");
  Fill({u"", u"12345678901234567890y"});
  EXPECT_TRUE(IsAdministratorPassword(u"12345678901234567890"));

  Open("Administrator Password");
  // Empty new fields ask to remove the password. Cancel must keep it and leave the dialog open for
  // the second attempt.
  Fill({u"12345678901234567890", u"", u""});
  EXPECT_SHOWS("Clear Old Password. Continue?");
  ClickText("Cancel");
  EXPECT_TRUE(GetInstalledPasswords().Administrator);
  Fill({u"12345678901234567890", u"", u""});
  PressEnter();
  EXPECT_FALSE(GetInstalledPasswords().Administrator);
  EXPECT_EQ(RowValue("Administrator Password Status"), "Not Installed");
}

TEST_F(PasswordDialog, SetsAndClearsADrivePasswordAndReportsARefusal) {
  OpenSecurityPage();
  Open("HDD0:Simulated Drive");
  Open("Set User Password");
  Fill({u"disk", u"disk"});
  Screen().Save("drive_page");
  EXPECT_EQ(RowValue("Security"), "Enabled");
  EXPECT_TRUE(IsRowGrayed("Set Master Password"));

  Open("Set User Password");
  Fill({u"wrong", u"", u""});
  EXPECT_SHOWS("Invalid Current Password. Retry?");
  EXPECT_TRUE(DriveHasPassword());
  PressEnter();
  Fill({u"DISK", u"", u""});
  EXPECT_FALSE(DriveHasPassword());

  // From here on the drive turns down changes, and a password that it did not take must not stay
  // in the cached record.
  FreezeHddSecurity();
  Open("Set User Password");
  Fill({u"disk", u"disk"});
  EXPECT_SHOWS("The drive refused the change");
  EXPECT_FALSE(HoldsPassword(ByteSpan{gVariableCache[VarIndex::DriveSecurity]}.subspan(18)));
}

TEST_F(PasswordDialog, NoTypedPasswordIsInMemoryAtTheLaunch) {
  // From its middle: the allocator overwrites the start of a freed block, and an outgrown buffer lacks the end.
  constexpr std::string_view Secret = "rxkvgyplwhqcmdnrkxvq", Piece = Secret.substr(4, 9);
  const auto Type = [&](int Times) {
    for (; Times > 0; --Times) {
      // Each character is lowered by one just before it is typed, so that the plain text does not
      // exist as a literal that the search would find.
      for (const char Shifted : Secret) Keyboard().Press(static_cast<char16_t>(Shifted - 1));
      PressEnter();
    }
  };
  AddLoaderOption(1);
  OpenSecurityPage();

  Open("User Password");
  Type(1);
  // Shows that the search does find the text while the dialog holds it. Without this, the checks
  // for its absence could pass because of a search that finds nothing.
  ASSERT_TRUE(IsInMemory(Piece));
  Keyboard().Press(SCAN_ESC);
  EXPECT_FALSE(IsInMemory(Piece));

  // The first round sets the password with two fields, and the second changes it to itself with
  // three, the current one included. The Enter behind Type presses "Ok".
  for (const int Fields : {2, 3}) {
    Open("Administrator Password");
    Type(Fields);
    PressEnter();
  }
  Open("HDD0:Simulated Drive");
  for (const int Fields : {2, 3}) {
    Open("Set User Password");
    Type(Fields);
    PressEnter();
  }
  ASSERT_TRUE(DriveHasPassword());
  // The drive took the new password, so the current one that opened the change is no longer kept either.
  EXPECT_FALSE(IsInMemory(Piece));
  // Saved so that the boot prompt below has a password to ask for. The last search thus covers
  // what setup, the drive and that prompt may have left behind.
  ASSERT_TRUE(SaveSetupChanges(nullptr));
  LeaveGraphicalSetup();

  StartUpToPrompt([] {
    size_t Attempts = 1;
    ASSERT_EQ(PromptSystemPassword(Attempts), AccessLevel::Administrator);
    LaunchBootOption(1);
  });
  Type(1);
  ASSERT_TRUE(Cpu().RunToEnd());
  ASSERT_THAT(gLaunches, ElementsAre(1));
  EXPECT_FALSE(IsInMemory(Piece));
}

TEST_F(PasswordDialog, AUserCannotChangeWhatIsRestrictedEvenByLoadingDefaults) {
  for (const uint16_t Number : {1, 2}) AddLoaderOption(Number);
  Workbench::Driver OtherDriver;
  OtherDriver.Publish();
  InstallPasswords(u"guest", u"boss");
  SetSystemAccess(AccessLevel::User);
  OpenSecurityPage();
  for (const char* Row : {"Administrator Password", "User Password", "HDD0:Simulated Drive", "Secure Boot"}) {
    EXPECT_TRUE(IsRowGrayed(Row)) << Row;
  }
  // A click on a grayed row must open no dialog.
  ClickText("Administrator Password");
  EXPECT_FALSE(Shows("Create New Password"));
  OpenTab("Advanced");
  EXPECT_TRUE(IsRowGrayed("Workbench"));
  OpenPageByIndex(FindPageByFormSetGuid(Workbench::FormSetGuid)->PageIndex);  // As a search would.
  EXPECT_TRUE(IsRowGrayed("Lamp"));
  OpenTab("Tool");
  EXPECT_TRUE(IsRowGrayed("Firmware Update"));
  OpenTab("Boot");
  for (const char* Row : {"Boot Option #1", "Loader 2 (64MB) "}) EXPECT_TRUE(IsRowGrayed(Row)) << Row;

  const Bytes Order = GetCachedVariable(VarIndex::BootOrder);
  // Defaults that would put option 2 before option 1, as little-endian 16-bit numbers. Loading
  // them must leave the order alone, since a user may not change it by hand either.
  gStdDefaultsCache[VarIndex::BootOrder] = {2, 0, 1, 0};
  ApplyDefaultValues(gStdDefaultsCache, nullptr);
  EXPECT_EQ(GetCachedVariable(VarIndex::BootOrder), Order);
  LeaveGraphicalSetup();
  OtherDriver.Withdraw();
}

TEST_F(PasswordDialog, AUserPasswordAtSetupsEntryOpensNoBootMenu) {
  AddLoaderOption(1);
  InstallPasswords(u"guest", u"boss");
  BuildLanguageTable();
  // Gives a boot menu something to list; otherwise the missing "Loader 1" would prove nothing.
  DiscoverBootOptions();
  gPostStatus = PostStatus::BootMenu;
  StartUpToPrompt(EnterSetup);
  Keyboard().Type(u"guest\r");
  SettleSetup();
  EXPECT_FALSE(Shows("Loader 1"));
  EXPECT_EQ(RowValue("Access Level"), "User");
}

class PasswordControl : public testing::Test {
 protected:
  PasswordControl() {
    StartSetupDriver();
    ConnectDrive();
    LoadSetupForTextMode();
    SetTextModeAndLayout();
  }

  // Finds the password control by the variable and the offset that it edits, and sends it an Enter
  // as the text-mode setup would. The prompt then runs on while the test types.
  static void Change(uint32_t Variable, size_t Offset, std::u16string_view Keys) {
    for (const PAGE_RECORD& Page : gPageTable) {
      for (const CONTROL_RECORD& Control : Page.Controls) {
        if (!Control.Is(IfrOp::Password) || Control.VariableIndex != Variable || GetQuestionOffset(Control) != Offset)
          continue;
        // The code goes on after this function has returned. The captured record belongs to
        // gPageTable and not to a local, so the reference still holds then.
        StartUpToPrompt([&Control] {
          TUI_ACTION Enter = TUI_ACTION::ForKey(SCAN_NULL, u'\r');
          CreateSetupControl(Control)->HandleAction(Enter);
        });
      }
    }
    // Fails when no control matched, and when the control ended without waiting for a password.
    ASSERT_TRUE(Cpu().IsRunning());
    Keyboard().Type(Keys);
  }

  static void Dismiss(std::string_view Message) {
    EXPECT_ON_CONSOLE(Message);
    PressEnter();
    EXPECT_TRUE(Cpu().RunToEnd(1s));
  }
};

TEST_F(PasswordControl, SetsChangesAndClearsASetupPassword) {
  const auto ChangeAdministrator = [](std::u16string_view Keys) {
    Change(VarIndex::Passwords, offsetof(PasswordStore, AdminPassword), Keys);
  };
  // With no password set, the first prompt is for the new one: it may not be empty, and the two
  // entries must agree.
  for (const char16_t* Keys : {u"\r", u"one\rtwo\r"}) {
    ChangeAdministrator(Keys);
    Dismiss("Invalid Password");
  }
  ChangeAdministrator(u"boss\rBOSS\r");
  ChangeAdministrator(u"wrong\r");
  Dismiss("Invalid Password");
  // Escape at the confirmation drops the change, so the old password stays.
  ChangeAdministrator(u"Boss\rnew\r");
  Keyboard().Press(SCAN_ESC);
  EXPECT_TRUE(IsAdministratorPassword(u"boss"));

  ChangeAdministrator(u"boss\r\r");
  EXPECT_ON_CONSOLE("Clear Old Password. Continue?");
  // One Enter answers the question, and the other confirms the empty password.
  Keyboard().Type(u"\r\r");
  EXPECT_FALSE(GetInstalledPasswords().Administrator);
}

// The password that unlocked a drive at POST opens one change; a change forgets it, and the next one asks again.
TEST_F(PasswordControl, AsksForADrivesCurrentPasswordUnlessItUnlockedTheDriveAndReportsARefusal) {
  const auto ChangeDrive = [](std::u16string_view Keys) {
    Change(VarIndex::DriveSecurity, offsetof(DriveSecurityStore, HddUserPassword), Keys);
  };
  const auto CompleteChange = [&](std::u16string_view Keys) {
    ChangeDrive(Keys);
    EXPECT_TRUE(Cpu().RunToEnd(1s)) << Console().Text();
  };
  CompleteChange(u"disk\rdisk\r");
  // Three entries: the current password, the new one and its confirmation.
  CompleteChange(u"disk\rnew\rnew\r");
  EXPECT_TRUE(DriveHasPassword());
  CompleteChange(u"new\r\r\r");
  EXPECT_FALSE(DriveHasPassword());

  CompleteChange(u"disk\rdisk\r");
  ASSERT_EQ(UnlockHdd(u"disk", *GetHddRecord(0), HddPasswordKind::User), EFI_SUCCESS);
  // Two entries are enough here, since the unlocking supplied "disk" as the current password. The
  // next change has to begin with "new" again; were the old one still remembered, that entry would
  // be taken for a new password.
  CompleteChange(u"new\rnew\r");
  CompleteChange(u"new\r\r\r");
  EXPECT_FALSE(DriveHasPassword());

  FreezeHddSecurity();
  ChangeDrive(u"disk\rdisk\r");
  Dismiss("The drive refused");
}

}  // namespace
