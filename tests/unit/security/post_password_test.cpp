// The stored form of the setup passwords, and when POST asks for them.
#include "boot/post/boot_flow.h"
#include "boot/security/security.h"
#include "boot/setup/setup_entry.h"
#include "platform/crypto/sha256.h"
#include "platform/protocols/boot/platform_post_state.h"
#include "platform/protocols/boot/post_display_override.h"
#include "platform/protocols/security/security_events.h"
#include "platform/uefi/trace.h"
#include "tests/support/board.h"
#include "tests/unit/security/security_test.h"

namespace {

constexpr NvramVariable AccessVariable{SystemAccessStore::Name, SystemAccessStore::Guid};
constexpr std::string_view Asked = "security: waiting for a password";

// TextToBytes brings the text to the size of a stored field, and EncodePassword then replaces it
// in place, so the result is what one half of the record holds.
Bytes Encoded(std::u16string_view Text) {
  Bytes Field = TextToBytes(Text, sizeof(PasswordStore::UserPassword));
  EncodePassword(Field);
  return Field;
}

// The passwords go in before the consoles are announced, because that announcement is what leads
// to the prompt. Callers type their keys after this returns.
void StartPostWith(std::u16string_view User, std::u16string_view Administrator) {
  StartDriver();
  InstallPasswords(User, Administrator);
  StartUpToPrompt(Host::AnnounceConsoles);
}

void SkipBootPassword() {
  // Static, since an installed protocol is kept as a pointer and is read after this function has
  // returned.
  static PLATFORM_POST_STATE_PROTOCOL State{.SkipBootPassword = 1, .Reserved = {}, .ForceBootPassword = 0};
  InstallOnNewHandle(State);
}

TEST(PasswordHash, IsThePublishedFunction) {
  using namespace std::string_view_literals;
  // A known answer for 4096 rounds. The first and the last four bytes stand for the whole digest.
  const Sha256Digest Digest = Pbkdf2Sha256(ElementBytes("password"sv), ElementBytes("salt"sv), 4096);
  EXPECT_EQ(ByteReader{Digest}.U32Be(), 0xC5E478D5);
  EXPECT_EQ(ByteReader{ByteSpan{Digest}.last(4)}.U32Be(), 0xAA98134A);
}

TEST(PasswordHash, IsSaltedWithOrWithoutARandomSourceAndIgnoresCase) {
  for (const bool HasRandom : {true, false}) {
    Host::Chipset().HasRandom = HasRandom;
    const Bytes First = Encoded(u"Twenty characters..!");
    // Lets a microsecond pass between the two encodings. In the second round there is no random
    // source to tell them apart, and yet the results must differ.
    gBS->Stall(1);
    EXPECT_NE(Encoded(u"Twenty characters..!"), First);
    EXPECT_NE(First.front(), 0);
    // The same twenty characters with the case of every letter turned round. The next check leaves
    // out the twentieth, so that a comparison that stops early is noticed.
    EXPECT_TRUE(VerifyPassword(First, u"tWENTY CHARACTERS..!"));
    EXPECT_FALSE(VerifyPassword(First, u"Twenty characters.."));
    // Whoever reads the stored bytes must not be able to type them in as the password.
    EXPECT_FALSE(VerifyPassword(First, TextFromBytes(First)));
  }
  EXPECT_EQ(Encoded(u""), Bytes(40));
  EXPECT_FALSE(VerifyPassword(Bytes(40), u""));
}

// The record is two fields of 40 bytes. At 79 bytes the administrator's field lacks its last byte
// and counts as no password; from 80 on it holds, whatever follows it.
TEST(PasswordRecord, HoldsAtAnySizeThatHasBothFields) {
  StartDriver();
  InstallPasswords(u"", u"boss");
  const Bytes Whole = *PasswordVariable.Read();
  for (const size_t Size : {79, 80, 81, 200}) {
    Bytes Record = Whole;
    Record.resize(Size);
    WriteVariableToStore(VarIndex::Passwords, Record);
    EXPECT_EQ(GetInstalledPasswords().Administrator, Size >= 80) << Size;
    EXPECT_FALSE(GetInstalledPasswords().User);
  }
}

// As an earlier version stored it, or as the operating system planted it before the first save.
Bytes PlantReachableRecord(std::u16string_view User, std::u16string_view Administrator) {
  // Leaves the record with the same bytes but with the attributes that let a running operating
  // system reach it, and returns those bytes for comparison.
  StartDriver();
  InstallPasswords(User, Administrator);
  const Bytes Whole = *PasswordVariable.Read();
  // UEFI does not let a write change the attributes of an existing variable, so the record has to
  // go before it is written with others.
  PasswordVariable.Delete();
  NvramVariable{PasswordStore::Name, PasswordStore::Guid, VariableAccess::StoredRuntime}.Write(Whole);
  RefreshCacheEntry(VarIndex::Passwords);
  return Whole;
}

TEST(PasswordRecord, IsTakenOutOfTheOperatingSystemsReachWithWhatItHolds) {
  const Bytes Whole = PlantReachableRecord(u"", u"boss");

  // This is the one call between the planting and the checks below, so asking for the passwords is
  // enough to have the record moved. Its bytes must stay the same, and just the attributes change.
  EXPECT_TRUE(GetInstalledPasswords().Administrator);
  uint32_t Attributes = 0;
  EXPECT_EQ(PasswordVariable.Read(&Attributes), Whole);
  EXPECT_EQ(Attributes, VariableAccess::Stored);
  // Saves write with the attributes that they found.
  ASSERT_EQ(WriteVariableToStore(VarIndex::Passwords, Whole), EFI_SUCCESS);
  PasswordVariable.Read(&Attributes);
  EXPECT_EQ(Attributes, VariableAccess::Stored);
}

// A full store takes the deletion, which needs no room, and refuses the record written anew and the old one put back.
TEST(PasswordRecord, ThatAFullStoreLosesStillHoldsUntilTheNextStart) {
  PlantReachableRecord(u"guest", u"boss");
  // Set after the planting, which has to write the record itself.
  Host::Variables().Full = true;

  StartUpToPrompt(Host::AnnounceConsoles);
  EXPECT_ON_CONSOLE("could not be written back");
  // The first Enter answers the message, and the rest goes to the password prompt.
  Keyboard().Type(u"\rguest\r");
  ASSERT_TRUE(Cpu().RunToEnd()) << Console().Text();
  // The level shows that both passwords are still in force. Had the administrator's been lost,
  // "guest" would be the sole password and would grant Administrator, as a case of BootPrompt
  // below shows.
  EXPECT_EQ(gSystemAccessLevel, AccessLevel::User);
  // As setup reloads it from a store that lacks the record.
  LoadVariableCache(&gStdDefaultsCache);
  EXPECT_TRUE(GetInstalledPasswords().Administrator);

  Host::Variables().Full = false;
  // With room in the store, a newly written record counts again, and what was held in memory does
  // not override it.
  InstallPasswords(u"", u"");
  EXPECT_FALSE(GetInstalledPasswords().Administrator);
}

// Both passwords, the keys typed at the prompt, and the level that they must lead to.
struct Login {
  const char16_t *User, *Administrator, *Keys;
  AccessLevel Level;
};
class BootPrompt : public testing::TestWithParam<Login> {};
// The cases cover these rules: case is ignored; backspace turns "bosx" into "boss"; a user
// password without an administrator's grants full access; where both are the same, the
// administrator's wins; and the 21st character typed is dropped, so that a password of 20 still
// matches. In "no\rguest\r" the "g" both ends the message about the wrong try and begins the next
// one.
INSTANTIATE_TEST_SUITE_P(Cases, BootPrompt,
                         testing::Values(Login{u"guest", u"boss", u"GUEST\r", AccessLevel::User},
                                         Login{u"guest", u"BOSS", u"\r\rno\r\rbosx\bs\r", AccessLevel::Administrator},
                                         Login{u"guest", u"", u"guest\r", AccessLevel::Administrator},
                                         Login{u"guest", u"boss", u"no\rguest\r", AccessLevel::User},
                                         Login{u"same", u"same", u"same\r", AccessLevel::Administrator},
                                         Login{u"12345678901234567890", u"boss", u"123456789012345678901\r",
                                               AccessLevel::User}));

TEST_P(BootPrompt, GrantsTheLevelOfThePassword) {
  const auto& [User, Administrator, Keys, Level] = GetParam();
  // The planted value is the opposite of the one expected below: 0 where a user's login must leave
  // 1, and 1 where an administrator's must leave 0. A variable that POST does not write therefore
  // fails the test.
  AccessVariable.WriteValue<uint8_t>(Level != AccessLevel::User);  // Planted by an operating system.
  // Taken as a reference before POST starts, so that it shows the events counted later.
  const int& Accepted =
      CountEvents(Level == AccessLevel::User ? SecurityEvent::UserAccepted : SecurityEvent::AdministratorAccepted);
  StartPostWith(User, Administrator);
  Keyboard().Type(Keys);
  ASSERT_TRUE(Cpu().RunToEnd()) << Console().Text();
  EXPECT_EQ(gSystemAccessLevel, Level);
  EXPECT_EQ(AccessVariable.ReadValue<uint8_t>(), Level == AccessLevel::User);
  EXPECT_EQ(Accepted, 1);
  EXPECT_FALSE(Console().Shows("Enter Password"));
}

// "one" and "two" are wrong tries, and the second Enter after each ends its message. Escape wipes
// "abc" without using up the third try, so the machine still runs. "three" then stops it, and the
// right password that follows comes too late.
TEST(BootPassword, ThreeWrongTriesStopTheMachineAndEscapeIsNoTry) {
  StartPostWith(u"guest", u"boss");
  Keyboard().Type(u"one\r\rtwo\r\rabc");
  EXPECT_ON_CONSOLE("***");
  Keyboard().Press(SCAN_ESC);
  EXPECT_FALSE(Console().Shows("*"));
  EXPECT_FALSE(Host::Log().Contains("stopped"));

  Keyboard().Type(u"three\rguest\r");
  // The stopped code does not return, so running to its end has to time out.
  EXPECT_FALSE(Cpu().RunToEnd(1s));
  EXPECT_ON_CONSOLE("Invalid Password");
  EXPECT_TRUE(WasReported(EFI_ERROR_CODE | EFI_ERROR_MAJOR, 0x03051001));
  EXPECT_EQ(gSystemAccessLevel, AccessLevel::Undecided);
}

// The message must outlast the first two combinations. After "gu" the prompt shows two stars and
// not four, and "est" completes "guest", so the combinations left nothing in the entry either.
TEST(BootPassword, CtrlAndAltTypeNothingNorEndTheMessageOfAWrongTry) {
  StartPostWith(u"guest", u"boss");
  Keyboard().Type(u"no\r");
  Keyboard().Press(u'c', EFI_LEFT_CONTROL_PRESSED);
  Keyboard().Press(u'x', EFI_RIGHT_ALT_PRESSED);
  EXPECT_ON_CONSOLE("Invalid Password");
  Keyboard().Type(u"gu");
  Keyboard().Press(u'c', EFI_RIGHT_CONTROL_PRESSED);
  Keyboard().Press(u'x', EFI_LEFT_ALT_PRESSED);
  EXPECT_ON_CONSOLE("**");
  EXPECT_FALSE(Console().Shows("***"));
  Keyboard().Type(u"est\r");
  ASSERT_TRUE(Cpu().RunToEnd()) << Console().Text();
  EXPECT_EQ(gSystemAccessLevel, AccessLevel::User);
}

TEST(BootPassword, NothingBootsWhileThereIsNoKeyboard) {
  StartDriver();
  InstallPasswords(u"guest", u"");
  AddLoaderOption(1);
  // Both the input protocol and its handle are taken away before the consoles are announced, and
  // kept so that the keyboard can come back later in the same run.
  auto* const Input = std::exchange(gST->ConIn, nullptr);
  const EFI_HANDLE InputHandle = std::exchange(gST->ConsoleInHandle, nullptr);
  Host::AnnounceConsoles();
  StartFlow();
  Cpu().RunFor(2s);
  // Two seconds pass with a boot option at hand and none is launched: without a keyboard the
  // password is still owed, not waived.
  EXPECT_THAT(gLaunches, IsEmpty());

  gST->ConIn = Input;
  gST->ConsoleInHandle = InputHandle;
  Keyboard().Type(u"guest\r");
  EXPECT_TRUE(Cpu().RunUntil([] { return !gLaunches.empty(); }));
}

// F8 and Delete ask for the boot menu and for setup. The one option is launched and comes back,
// and POST then stops, where setup would otherwise be the way out.
TEST(BootPassword, AUserGetsNeitherSetupNorTheBootMenuEvenWhenNothingBoots) {
  AddLoaderOption(1);
  StartPostWith(u"guest", u"boss");
  Keyboard().Type(u"guest\r");
  StartFlow(5);
  Keyboard().Press(SCAN_F8);
  Keyboard().Press(SCAN_DELETE);
  EXPECT_TRUE(RunUntilTrace("post: stopped: nothing was booted, and a user may not enter setup"));
  EXPECT_THAT(gLaunches, ElementsAre(1));
  // Proves that the F8 key was noticed, so that a lost key press cannot make this test pass.
  EXPECT_TRUE(Host::Log().Contains("boot menu requested"));
  EXPECT_FALSE(Host::Log().Contains("setup: entering"));
}

// Three runs with one setting: the consoles come up without a prompt, a hand-over boot is turned
// down as unsupported, and the entry to setup asks after all and grants the level of the password.
TEST(BootPassword, ABoardMaySkipItButThenAFastBootIsRefusedAndSetupAsks) {
  SkipBootPassword();
  StartPostWith(u"guest", u"boss");
  ASSERT_TRUE(Cpu().RunToEnd());
  StoreBootFlow(BootFlow::HandOver);
  // A reference, since the result is known when the flow has run and not when it is started.
  const auto& Result = StartFlow();
  ASSERT_TRUE(Cpu().RunToEnd());
  EXPECT_EQ(Result, EFI_UNSUPPORTED);
  EXPECT_FALSE(Host::Log().Contains(Asked));

  StartUpToPrompt(PrepareSetupEntry);
  Keyboard().Type(u"guest\r");
  EXPECT_EQ(gSystemAccessLevel, AccessLevel::User);
}

// The board's wish to skip the prompt is in place too, so the prompt shows that the variable
// outweighs it.
TEST(BootPassword, AnOperatingSystemCanInsistOnIt) {
  SkipBootPassword();
  NvramVariable{u"CheckUserPSW", "EF08280A-BC68-491B-AB3B-592562DAE583"_guid}.WriteValue<uint8_t>(1);
  StartPostWith(u"guest", u"");
  EXPECT_TRUE(RunUntilTrace(Asked));
}

// 0x102 tests that the whole 32-bit answer is judged: cut down to its low byte it would be 2, and
// grant Administrator.
class OverridePrompt : public testing::TestWithParam<std::pair<uint32_t, AccessLevel>> {};

// An answer that is no access level is no password either.
INSTANTIATE_TEST_SUITE_P(BootPassword, OverridePrompt,
                         testing::Values(std::pair{2u, AccessLevel::Administrator}, std::pair{1u, AccessLevel::User},
                                         std::pair{0u, AccessLevel::Undecided}, std::pair{3u, AccessLevel::Undecided},
                                         std::pair{0x102u, AccessLevel::Undecided}));

TEST_P(OverridePrompt, ADisplayOverrideAsksInOurPlace) {
  StartDriver();
  InstallPasswords(u"", u"boss");
  // Static because the lambda that returns it is a template argument and cannot capture. It is
  // assigned separately, since an initializer would run for the first case alone.
  static uint32_t Answer;
  Answer = GetParam().first;
  static POST_DISPLAY_OVERRIDE_PROTOCOL Override{};
  Override.Initialize = Service<[](EFI_HANDLE, EFI_SYSTEM_TABLE*) { return EFI_SUCCESS; }>;
  Override.ShareVariable = Service<[](SharedPostVariable, size_t, void*, void*) { return EFI_SUCCESS; }>;
  Override.PromptPassword = Service<[](PasswordPromptKind Kind, size_t* Attempts, size_t*) -> uint32_t {
    // The answer is given just for the entry to setup with three attempts left. Any other request
    // gets 0, which grants nothing, so wrong arguments fail the cases that expect a level.
    return Kind == PasswordPromptKind::SetupEntry && *Attempts == 3 ? Answer : 0;
  }>;
  InstallOnNewHandle(Override);
  StartUpToPrompt(PrepareSetupEntry);
  // An undecided level must stop the machine, and must not fall back to the built-in prompt.
  const bool Stopped = GetParam().second == AccessLevel::Undecided;
  EXPECT_EQ(Cpu().RunToEnd(1s), !Stopped);
  EXPECT_EQ(gSystemAccessLevel, GetParam().second);
  EXPECT_EQ(Host::Log().Contains("stopped"), Stopped);
  EXPECT_FALSE(Host::Log().Contains(Asked));
}

}  // namespace
