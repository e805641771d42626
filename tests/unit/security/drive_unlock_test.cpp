// Unlocking drives during POST.
#include <list>

#include "boot/security/drives.h"
#include "boot/security/security.h"
#include "platform/protocols/security/ahci_bus.h"
#include "platform/uefi/devices/storage.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/trace.h"
#include "tests/unit/security/security_test.h"

namespace {

// A locked drive whose passwords are USER and MASTER.
struct FakeDrive : HDD_SECURITY_PROTOCOL {
  using Self = HDD_SECURITY_PROTOCOL;
  // The services get the protocol pointer and capture nothing, so this cast is how they reach the
  // drive's own fields. It holds because FakeDrive derives from the protocol.
  static FakeDrive& Of(Self* This) { return *static_cast<FakeDrive*>(This); }

  explicit FakeDrive(HddBusKind Bus, PathKind Parent = PathKind::Pci) : Self{} {
    ReturnSecurityStatus = Service<[](Self* This, uint16_t* Bits) {
      // Counts down at each read: with 2, two reads succeed and the third fails. Starting from -1
      // the count moves away from 0, so no read fails.
      if (Of(This).StatusAnswers-- == 0) return EFI_DEVICE_ERROR;
      return *Bits = Of(This).Status, EFI_SUCCESS;
    }>;
    ReturnPasswordFlags = Service<[](Self* This, uint32_t* Bits) {
      *Bits = Of(This).Flags.value_or(0);
      // An empty Flags makes the call fail, for a drive that does not tell its passwords.
      return Of(This).Flags ? EFI_SUCCESS : EFI_DEVICE_ERROR;
    }>;
    UnlockPassword = Service<[](Self* This, HddPasswordKind Kind, const uint8_t* Password) {
      ++Of(This).Attempts;
      const std::string_view Wanted = Kind == HddPasswordKind::User ? "USER" : "MASTER";
      // The comparison is exact and in capitals, while the tests type small letters, so the prompt
      // has to convert them. Wrong passwords count as attempts too, since the counter goes up
      // first.
      if (reinterpret_cast<const char*>(Password) != Wanted) return EFI_DEVICE_ERROR;
      Of(This).Status &= ~HddStatus::Locked;
      return EFI_SUCCESS;
    }>;
    SetPassword =
        Service<[](Self* This, HddPasswordKind, const uint8_t*, uint16_t) { return ++Of(This).Changes, EFI_SUCCESS; }>;
    FreezeLock = Service<[](Self* This) { return Of(This).Status |= HddStatus::Frozen, EFI_SUCCESS; }>;
    BusKind = Bus;
    // The model field has a fixed width and is padded with blanks, which the prompts must cut off
    // to show "Disk 9".
    std::ranges::fill(Model, ' ');
    std::ranges::copy(std::string_view{"Disk 9"}, Model);
    // The device gets its handle and path before the protocol is installed on it, and the protocol
    // comes last, when the fields above are filled.
    Handle = AddDevice(MakeDevicePath(Parent, Bytes(2)));
    InstallProtocol<Self>(Handle, *this);
  }

  // Installing the marker is what sets off the unlocking. It runs on the simulated CPU, because it
  // waits for keys that the test presses afterwards.
  void Arrive() {
    StartUpToPrompt(
        [this] { gBS->InstallProtocolInterface(&Handle, &HddMarker::Arrival, EFI_NATIVE_INTERFACE, nullptr); });
  }

  EFI_HANDLE Handle;
  uint16_t Status = HddStatus::Supported | HddStatus::Enabled | HddStatus::Locked;
  std::optional<uint32_t> Flags = HddPasswordFlag::UserInstalled | HddPasswordFlag::MasterUsable;
  int Attempts = 0;
  int StatusAnswers = -1;  // The status reads that it answers before it falls silent; -1 answers them all.
  // Counts the calls that reached SetPassword, so a change refused earlier leaves it alone.
  int Changes = 0;
};

// One run of the prompt: the keys typed, then the passwords that reach the drive, whether it ends
// unlocked, and whether the failure is logged and reported.
struct Dialogue {
  bool HasMaster;
  std::u16string_view Keys;  // '^' is ESC.
  int Attempts;
  bool Unlocked;
  bool Complains;
};
class DrivePrompt : public testing::TestWithParam<Dialogue> {};
INSTANTIATE_TEST_SUITE_P(Cases, DrivePrompt,
                         testing::Values(Dialogue{true, u"a\r\ruser\r", 2, true, false},
                                         Dialogue{true, u"a\ruser\r", 2, true, false},
                                         Dialogue{true, u"a\r\rb\r\rmaster\r\ruser\r\rMaster\r", 5, true, false},
                                         Dialogue{true, u"a\r\rb\r\rc\r\rd\r\re\r\r", 5, false, true},
                                         Dialogue{true, u"^a\r\rb\r\rc\r\rd\r\rmaster\r", 5, true, false},
                                         Dialogue{true, u"^^\r", 0, false, true},
                                         Dialogue{false, u"a\r\rb\r\rc\r\r", 3, false, false}));

// An Enter after a wrong password closes the message, and typing on at once works as well. In the
// third case "master" is the third user try and fails, "user" fails as a master password, and
// "Master" unlocks at the fifth. ESC at the user prompt goes on to the master password, which then
// has all five tries; a second ESC gives up with no attempt. Without a usable master password it
// ends after three tries and without a complaint.
TEST_P(DrivePrompt, GivesThreeUserTriesAndFiveInAll) {
  const Dialogue& Case = GetParam();
  StartPost();
  FakeDrive Drive{HddBusKind::Other};
  if (!Case.HasMaster) Drive.Flags = HddPasswordFlag::UserInstalled;
  Drive.Arrive();
  EXPECT_ON_CONSOLE("HDD0:Disk 9");
  for (const char16_t Key : Case.Keys) {
    // Stops when the prompt ends before the keys do, so a case cannot pass with keys left over.
    ASSERT_TRUE(Cpu().IsRunning());
    Key == u'^' ? Keyboard().Press(SCAN_ESC) : Keyboard().Press(Key);
  }
  ASSERT_TRUE(Cpu().RunToEnd(1s)) << Console().Text();
  EXPECT_EQ(Drive.Attempts, Case.Attempts);
  EXPECT_EQ(!(Drive.Status & HddStatus::Locked), Case.Unlocked);
  EXPECT_EQ(Host::Log().Contains("HDD is Locked"), Case.Complains);
  EXPECT_EQ(WasReported(EFI_ERROR_CODE | EFI_ERROR_MAJOR, 0x03051004), Case.Complains);
  // The drive is marked as handled whatever the outcome, also when it stays locked.
  EXPECT_TRUE(HasProtocol(Drive.Handle, HddMarker::Handled));
}

TEST(Drives, OneThatTakesNoMorePasswordsAsksOnlyForAPowerCycle) {
  StartPost();
  FakeDrive Drive{HddBusKind::ModelOnly};
  Drive.Status |= HddStatus::AttemptsExpired;
  Drive.Arrive();
  EXPECT_ON_CONSOLE("Power-off the system and then power it on to unlock the drive");
  // Enter closes the notice. The log check below shows that no password prompt came with it.
  Keyboard().Press(u'\r');
  EXPECT_TRUE(Cpu().RunToEnd(1s));
  EXPECT_FALSE(Host::Log().Contains("waiting for a password"));
}

TEST(Drives, EachIsAskedForOnceAndNoneAfterTheFreeze) {
  StartPost();
  const int& Rounds = CountEvents(HddMarker::RoundDone);
  // One drive has no PCI path and the other is an ATA drive without disk information. Neither is
  // listed: the count below is 2, and the first two places go to First and Second.
  FakeDrive NoPci{HddBusKind::Other, PathKind::HardwareVendor}, NoDiskInformation{HddBusKind::Ata};
  FakeDrive First{HddBusKind::Ata};
  EFI_DISK_INFO_PROTOCOL Disk{};
  // Reports port 3, which is where the P3 in the first drive's description comes from. Second is
  // of the kind described by its model alone.
  Disk.WhichIde = Service<[](EFI_DISK_INFO_PROTOCOL*, uint32_t* Port, uint32_t*) { return *Port = 3, EFI_SUCCESS; }>;
  InstallProtocol(First.Handle, Disk);
  First.Flags = 0;
  First.Arrive();
  // First is left with ESC and keeps its lock. Its count of 0 attempts after the second arrival
  // shows that it was not asked again, since "user" went to Second.
  Keyboard().Press(SCAN_ESC);

  FakeDrive Second{HddBusKind::ModelOnly};
  Second.Arrive();
  Keyboard().Type(u"user\r");
  ASSERT_TRUE(Cpu().RunToEnd(1s));
  EXPECT_EQ(First.Attempts, 0);
  EXPECT_EQ(DescribeSecurityDrive(0), u"P3:Disk 9");
  EXPECT_EQ(DescribeSecurityDrive(1), u"Disk 9");
  EXPECT_EQ(DriveSecurityVariable.ReadValue<DriveSecurityStore>()->Count, 2);

  FreezeHddSecurity();
  EXPECT_TRUE(Second.Status & HddStatus::Frozen);
  // Arrives after the freeze and is locked, yet the code runs to its end with no key pressed.
  FakeDrive Late{HddBusKind::Other};
  Late.Arrive();
  EXPECT_TRUE(Cpu().RunToEnd(1s));
  // One round for each of the three arrivals, so the round is also reported when nothing was
  // asked.
  EXPECT_EQ(Rounds, 3);
}

TEST(Drives, TakeAChangeOnlyWhenTheyAnswerBothStatusReads) {
  StartPost();
  FakeDrive Drive{HddBusKind::Other};
  // Taken off the lock first, so that the status reads alone decide whether a change is accepted.
  Drive.Status &= ~HddStatus::Locked;
  ASSERT_EQ(BuildHddList(), 1);
  // With 0 the first read fails, with 1 the second does, and with 2 the change goes through. That
  // leaves one call to SetPassword in the end.
  for (const int Answers : {0, 1, 2}) {
    Drive.StatusAnswers = Answers;
    EXPECT_EQ(SetOrClearHddPassword(0, u"new", HddPasswordKind::User), Answers == 2) << Answers;
  }
  EXPECT_EQ(Drive.Changes, 1);
}

TEST(Drives, OnlyUnlockedOnesWithAPasswordAreToldToForgetThatAtTheReset) {
  using enum AhciDeviceKind;
  constexpr uint16_t Enabled = HddStatus::Enabled;
  // Each entry but the one at index 3 misses one condition: the first flag is false, the kind is
  // not Ata, no password is enabled, or the drive is locked.
  const AHCI_DEVICE Devices[] = {{false, Ata, Enabled},
                                 {true, Atapi, Enabled},
                                 {true, Ata, HddStatus::Supported},
                                 {true, Ata, Enabled},
                                 {true, Ata, Enabled | HddStatus::Locked}};
  // Static because the service below is a lambda without captures and could not reach a local
  // variable.
  static std::vector<std::pair<size_t, ATA_COMMAND>> Sent;
  AHCI_BUS_PROTOCOL Bus{std::size(Devices), Devices,
                        Service<[](AHCI_BUS_PROTOCOL*, size_t Device, const ATA_COMMAND* Command) {
                          Sent.emplace_back(Device, *Command);
                          return EFI_SUCCESS;
                        }>};
  InstallOnNewHandle(Bus);
  DisableSettingsPreservation();
  // One command in all, for the device at index 3; the four others must not be sent anything.
  EXPECT_THAT(Sent, ElementsAre(std::pair{size_t{3}, ATA_COMMAND{0xEF, 0x90, 6}}));
}

}  // namespace
