/*
 * Saves the settings as profiles on a simulated USB stick and loads them back, mostly through the
 * profile page and once directly through the board's callback. The fixture attaches the stick but
 * leaves entering the setup to each test, so that files can be put on the stick first. SaveAs and
 * Load work on the open page with the focus on its file list. Tests that look at a setting
 * afterwards leave the page through LeaveProfilePage before they open another tab.
 */
#include <algorithm>

#include "board/profiles/profiles.h"
#include "engine/services/setup_services.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/text/print.h"
#include "tests/support/setup.h"

namespace {

using namespace Host;
using testing::ElementsAre;
using testing::HasSubstr;

// The shift bits of a key count only together with the valid bit, so both are set.
constexpr uint32_t ControlHeld = EFI_SHIFT_STATE_VALID | EFI_LEFT_CONTROL_PRESSED;

class Profiles : public SetupTest {
 protected:
  Profiles() : Stick(Drive::AttachUsb()) {}

  // The tab remembers the submenu that was open in it.
  static void OpenOnboardDevices() {
    OpenTab("Advanced");
    if (!std::ranges::count(RowPrompts(), "Front Panel Type"))
      OpenPath("Advanced", {"Onboard Devices", "Wireless Module", "Wireless Module"});
  }
  static void SetFrontPanel(std::string_view Option) {
    OpenOnboardDevices();
    ChooseOption("Front Panel Type", Option);
  }
  static std::string FrontPanel() {
    OpenOnboardDevices();
    return RowValue("Front Panel Type");
  }
  static void OpenProfilePage() {
    OpenPath("Tool", {"VORLAN User Profile"});
    // A failed ASSERT_TRUE leaves only this helper and not the test that called it, and it
    // compiles only because the helper returns void.
    ASSERT_TRUE(Shows("allows you to load or save the BIOS settings"));
  }
  static void LeaveProfilePage() {
    Keyboard().Press(SCAN_ESC);
    ASSERT_TRUE(Shows("Do you want to exit VORLAN User Profile?"));
    ClickText("Yes");
    SettleSetup();
  }
  // From the page, with the focus on the file list.
  static void SaveAs(std::u16string_view Name, uint32_t Shift = 0) {
    // Plain F2 saves a profile, and F2 with Control saves the settings as text. The name "my"
    // becomes \my.CMO in the first case and \my_setting.txt in the second.
    Keyboard().Press(SCAN_F2, Shift);
    Keyboard().Type(Name);
    PressEnter();
  }
  // The focus is on the file list.
  static void Load(size_t Row) {
    // Home puts the focus on the first row, so Row counts from the top wherever an earlier load
    // left the focus.
    Keyboard().Press(SCAN_HOME);
    for (size_t Step = 0; Step < Row; ++Step) Keyboard().Press(SCAN_DOWN);
    PressEnter();
    ASSERT_TRUE(Shows("Do you want to load the BIOS settings?"));
    ClickText("Yes");
  }

  Drive& Stick;
};

TEST_F(Profiles, SavedProfileRestoresAChangedSetting) {
  Stick.Put(u"\\my.CMO", Bytes(5000, 0xEE));
  // FileNames leaves folders out, so this one is missing from the check after the save although it
  // is still shown in the list.
  Stick.MakeFolder(u"\\Old");
  // What a save that was cut short leaves: it is not offered, and the next save takes it away.
  for (const char16_t* Left : {u"\\~PROFILE.NEW", u"\\~PROFILE.OLD"}) Stick.Put(Left, Bytes(100, 0xEE));
  EnterGraphicalSetup();
  SetFrontPanel("AC97");
  OpenProfilePage();
  EXPECT_TRUE(Shows("01/01/2026 00:00           5000        my.CMO"));
  EXPECT_TRUE(Shows("01/01/2026 00:00          <DIR>        Old"));
  EXPECT_FALSE(Shows("PROFILE"));
  // The drive list names the USB volumes as paths begin.
  EXPECT_EQ(std::ranges::count_if(ShownTexts(),
                                  [](const std::string& Text) {
                                    // One stick is attached, so one such name is expected. The
                                    // search for a space leaves out longer texts that merely begin
                                    // with a volume's name.
                                    return Text.starts_with("fs") && Text.ends_with(":\\") &&
                                           Text.find(' ') == std::string::npos;
                                  }),
            1);
  SaveAs(u"my");
  EXPECT_TRUE(Shows("BIOS settings saved: fs"));
  EXPECT_TRUE(Shows("\\my.CMO"));
  PressEnter();
  // The older file of that name is replaced, and nothing else is left behind.
  EXPECT_THAT(Stick.FileNames(), ElementsAre(u"\\my.CMO"));
  // The file put there at the start had 5000 bytes, so any other size shows that the save wrote
  // its own.
  EXPECT_NE(Stick.Get(u"\\my.CMO")->size(), 5000u);
  LeaveProfilePage();

  // Changed after the save, so that only the load can bring AC97 back.
  SetFrontPanel("HD Audio");
  OpenProfilePage();
  Load(0);
  EXPECT_TRUE(Shows("BIOS settings loaded successfully!"));
  PressEnter();
  LeaveProfilePage();
  EXPECT_EQ(FrontPanel(), "AC97");
}

TEST_F(Profiles, AFailedSaveKeepsTheOldProfileWhole) {
  const Bytes Old(5000, 0xEE);
  Stick.Put(u"\\my.CMO", Old);
  EnterGraphicalSetup();
  OpenProfilePage();

  // Too little room for the new one: the page says so and stays.
  Stick.Capacity = Old.size() + 100;
  SaveAs(u"my");
  EXPECT_TRUE(Shows("failed to save the profile."));
  PressEnter();
  EXPECT_TRUE(Shows("allows you to load or save"));
  EXPECT_THAT(Stick.FileNames(), ElementsAre(u"\\my.CMO"));
  EXPECT_EQ(Stick.Get(u"\\my.CMO"), Old);

  // Nor does the list of settings fit, which goes without a word.
  SaveAs(u"my", ControlHeld);
  SettleSetup();
  EXPECT_FALSE(Shows("VORLAN User Profile failed"));
  EXPECT_FALSE(Shows("BIOS settings saved"));
  EXPECT_TRUE(Shows("allows you to load or save"));

  // A drive that takes no file at all closes the page.
  Stick.Capacity = size_t{64} << 20;
  Stick.WriteProtected = true;
  SaveAs(u"my");
  EXPECT_TRUE(Shows("USB flash drive with NTFS format is not supported."));
  PressEnter();
  SettleSetup();
  EXPECT_FALSE(Shows("allows you to load or save"));
  EXPECT_EQ(Stick.Get(u"\\my.CMO"), Old);
}

TEST_F(Profiles, RefusedFilesShowTheirReasonAndChangeNothing) {
  const Bytes Good = [] {
    Board::ProfileImage Profile{.Identity = Board::OwnProfileIdentity()};
    return Board::WriteProfile(Profile);
  }();
  // Changes the profile before it is written, so the file itself is intact and must be refused for
  // what it says.
  const auto Altered = [&](auto Change) {
    Board::ProfileImage Profile{.Identity = Board::OwnProfileIdentity()};
    Change(Profile);
    return Board::WriteProfile(Profile);
  };
  Bytes Flipped = Good;
  // Flips one bit in the finished bytes, so this file is refused as damaged before its identity
  // matters.
  Flipped[6] ^= 1;
  const struct {
    const char16_t* Name;
    Bytes Contents;
    const char* Reason;
  } Cases[] = {
      {u"\\a.CMO", Flipped, "(File has been damaged)"},
      {u"\\b.CMO", Altered([](auto& P) { P.Identity.Platform = "Other"; }), "(File is not for this platform)"},
      {u"\\c.CMO", Altered([](auto& P) { ++P.Identity.CpuFamily; }), "(File is not for this CPU family)"},
      {u"\\d.CMO", Altered([](auto& P) { ++P.Identity.ControlVersion; }), "(File is not for this control version)"},
      {u"\\e.CMO", Altered([](auto& P) {
         // The identity is right here, but the setup store has only 3 bytes. That is reported with
         // the same reason as a wrong control version.
         P.Stores.push_back({SetupStore::Name, SetupStore::Guid, Bytes(3)});
       }),
       "(File is not for this control version)"},
      {u"\\f.CMO", {}, "failed to read the profile."},
  };
  for (const auto& Case : Cases) Stick.Put(Case.Name, Case.Contents);
  EnterGraphicalSetup();
  OpenProfilePage();
  // Row n of the list must show case n. The names run from a to f in the order of Cases, and a new
  // case has to keep to that.
  for (size_t Row = 0; const auto& Case : Cases) {
    Load(Row++);
    EXPECT_TRUE(Shows(Case.Reason)) << Case.Reason;
    PressEnter();
    EXPECT_TRUE(Shows("allows you to load or save"));
  }
  LeaveProfilePage();
  // The value that setup starts with, so none of the six files has changed it.
  EXPECT_EQ(FrontPanel(), "HD Audio");
}

TEST_F(Profiles, NamesThatLeaveTheFolderAreRefused) {
  EnterGraphicalSetup();
  OpenProfilePage();
  // A step to the parent folder, a path separator, a volume mark and a wildcard: each must be
  // refused as a name, and the page must stay open for the next.
  for (const char16_t* Name : {u"..\\x", u"a/b", u"c:d", u"*"}) {
    SaveAs(Name);
    EXPECT_TRUE(Shows("failed to save the profile."));
    PressEnter();
    EXPECT_TRUE(Shows("allows you to load or save"));
  }
  // Cancel saves nothing, even after a name was typed before.
  Keyboard().Press(SCAN_F2);
  Keyboard().Type(u"kept");
  Keyboard().Press(SCAN_ESC);
  // Covers the whole test: neither the four refused names nor the cancelled one left a file.
  EXPECT_TRUE(Stick.FileNames().empty());
  LeaveProfilePage();
}

TEST_F(Profiles, SettingsTextReplacesALongerFileExactly) {
  // Longer than the new text on purpose. If the save only wrote over the beginning, the rest would
  // still be x and the file would not end in a line break.
  Stick.Put(u"\\my_setting.txt", Bytes(100000, 'x'));
  EnterGraphicalSetup();
  SetFrontPanel("AC97");
  OpenProfilePage();
  SaveAs(u"my", ControlHeld);
  EXPECT_TRUE(Shows("\\my_setting.txt"));
  PressEnter();

  const Bytes File = Stick.Get(u"\\my_setting.txt").value();
  ASSERT_GE(File.size(), 4u);
  ASSERT_EQ(File.size() % 2, 0u);
  // The file holds UTF-16, two bytes to a unit, which is why its size must be even. The first unit
  // is the byte order mark, and substr(1) drops it before the conversion.
  std::u16string Text(File.size() / 2, u'\0');
  std::memcpy(Text.data(), File.data(), File.size());
  EXPECT_EQ(Text[0], u'\uFEFF');
  EXPECT_EQ(Text.find(u'\0'), std::u16string::npos);
  EXPECT_TRUE(Text.ends_with(u"\r\n"));
  const std::string Utf8 = ToUtf8(Text.substr(1));
  // The time stamp has 21 characters: two brackets, 10 for the date, a space and 8 for the time.
  // Only the minutes and seconds are left open.
  EXPECT_THAT(Utf8.substr(0, 21), testing::MatchesRegex(R"(\[2026/03/14 09:..:..\])"));
  EXPECT_EQ(Utf8.substr(21, 2), "\r\n");
  EXPECT_THAT(Utf8, HasSubstr("\r\nFront Panel Type [AC97]\r\n"));
  EXPECT_THAT(Utf8, HasSubstr("\r\nI/O Address [3f8]\r\n"));
  // Hidden while the SATA mode is not RAID.
  EXPECT_THAT(Utf8, testing::Not(HasSubstr("NVMe RAID")));
  // Passwords, and the facts of the information page, are no settings.
  EXPECT_THAT(Utf8, testing::Not(HasSubstr("Password")));
  EXPECT_THAT(Utf8, testing::Not(HasSubstr("UEFI Version")));
  LeaveProfilePage();
}

TEST_F(Profiles, NoPasswordsAndNoRestrictedStoreAtUserLevel) {
  EnterGraphicalSetup();
  // Returns a reference, so the test both reads and edits the cached variable through it.
  const auto FirstByte = [](const char16_t* Name, const EFI_GUID& Guid) -> uint8_t& {
    return FindCachedVariable(Name, Guid)[0];
  };
  uint64_t Size = 0;
  void* Buffer = nullptr;
  ASSERT_EQ(Board::ProfileCallback(ProfileOperation::Produce, &Size, &Buffer), ProfileResult::Applied);
  // The callback allocated the buffer. Adopt takes it over, so it is released even when an
  // assertion below ends the test early.
  const PoolBuffer Saved = PoolBuffer::Adopt(Buffer, Size);
  const auto Profile = Board::ParseProfile(Saved.Span());
  ASSERT_TRUE(Profile);
  for (const auto& Store : Profile->Stores) EXPECT_NE(Store.Name, PasswordStore::Name);

  const uint8_t Leds = FirstByte(LedStore::Name, LedStore::Guid);
  // Keeps the byte after the flip, not before it: the apply must leave this store as it was
  // edited. The LED store's byte above is taken before its flip, because there the saved value
  // must come back.
  const uint8_t SecureBoot = FirstByte(SecureBootStore::Name, SecureBootStore::Guid) ^= 1;
  FirstByte(LedStore::Name, LedStore::Guid) ^= 1;
  // Set after the profile was produced, so only the apply runs at user level.
  FirstByte(SystemAccessStore::Name, SystemAccessStore::Guid) = 1;
  // Size still holds the length that the first call reported, so the same bytes go back in.
  Buffer = Saved.data();
  EXPECT_EQ(Board::ProfileCallback(ProfileOperation::Apply, &Size, &Buffer), ProfileResult::Applied);
  EXPECT_EQ(FirstByte(LedStore::Name, LedStore::Guid), Leds);
  EXPECT_EQ(FirstByte(SecureBootStore::Name, SecureBootStore::Guid), SecureBoot);
}

}  // namespace
