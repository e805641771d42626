// The forms driver: its stores, and its side of config routing.
#include <gtest/gtest.h>

#include <utility>

#include "board/common/forms.h"
#include "board/forms/default_store.h"
#include "board/forms/stores.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"
#include "tests/host/machine.h"
#include "tests/support/board.h"

namespace Board {
namespace {

constexpr NvramVariable Sample{u"Sample", FormSetGuid, VariableAccess::Stored};
constexpr uint8_t SampleDefaults[] = {1, 2, 3};

// One boot as the stores see it. The signature stands for the layout, so a different number means
// a changed layout.
void Boot(uint32_t Signature) {
  CreateDefaultStores(std::array{DefaultStore{Sample, SampleDefaults, Signature, false}});
}

TEST(DefaultStores, AreCreatedOnceAndKeptWhole) {
  Boot(1);
  EXPECT_EQ(Sample.Read(), (Bytes{1, 2, 3}));

  // Same size and same signature, so the second boot has to leave these bytes alone.
  Sample.Write(Bytes{7, 8, 9});
  Boot(1);
  EXPECT_EQ(Sample.Read(), (Bytes{7, 8, 9}));

  // A variable cannot be rewritten with other attributes while it exists, so it is deleted first.
  // The next boot must keep the bytes and bring back the attributes that Sample declares.
  Sample.Delete();
  NvramVariable{Sample.Name, Sample.Guid, VariableAccess::StoredRuntime}.Write(Bytes{7, 8, 9});
  Boot(1);
  uint32_t Attributes = 0;
  EXPECT_EQ(Sample.Read(&Attributes), (Bytes{7, 8, 9}));
  EXPECT_EQ(Attributes, Sample.Attributes);
}

// A "Timeout" of seven bytes once became a POST delay of its first two.
TEST(DefaultStores, GiveTheDefaultsToBytesOfAnotherSize) {
  // One size below and one above the three bytes of the defaults.
  for (const Bytes& Damaged : {Bytes{7}, Bytes{7, 8, 9, 10}}) {
    Boot(1);
    Sample.Write(Damaged);
    // Clearing the log makes sure that the message comes from the boot that finds the damage.
    Host::Log().Lines.clear();
    Boot(1);
    EXPECT_EQ(Sample.Read(), (Bytes{1, 2, 3}));
    EXPECT_TRUE(Host::Log().Contains("board: the store Sample is damaged"));
  }
}

TEST(DefaultStores, ThatCannotBeStoredLiveInMemoryWithTheirDefaults) {
  // Only the first write of Sample fails. The name is compared first, so writes of other variables
  // do not use up the failure, and the later attempt without the non-volatile attribute gets
  // through.
  Host::Variables().BeforeWrite = [Full = true](const VariableName& Id) mutable {
    return Id.Name == Sample.Name && std::exchange(Full, false) ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
  };
  Boot(1);
  Host::Variables().BeforeWrite = nullptr;
  uint32_t Attributes = 0;
  EXPECT_EQ(Sample.Read(&Attributes), (Bytes{1, 2, 3}));
  EXPECT_EQ(Attributes, Sample.Attributes & ~EFI_VARIABLE_NON_VOLATILE);
}

constexpr NvramVariable Passwords{PasswordStore::Name, PasswordStore::Guid, VariableAccess::Stored};

// A zeroed record with User at its front, which must not be longer than Size. The logo mode is the
// last byte of a full record; at another size the last byte is something else or surplus, so it
// stays zero.
Bytes PasswordRecord(std::initializer_list<uint8_t> User, size_t Size = sizeof(PasswordStore)) {
  Bytes Record(Size);
  std::ranges::copy(User, Record.begin());
  if (Size == sizeof(PasswordStore)) Record.back() = static_cast<uint8_t>(LogoMode::Centred);
  return Record;
}

// A damaged record kept as passwords asks for one that nobody set, and the machine never starts again.
TEST(DefaultStores, KeepOnlyAPasswordRecordAsTheFirmwareWritesIt) {
  // A record that ends just before QuietBoot is kept and completed with the default for the byte
  // it lacks, so its password survives.
  Bytes Upgraded = PasswordRecord({0x21, 0, 0, 0, 0, 0, 0, 0, 0x5A}, offsetof(PasswordStore, QuietBoot));
  Upgraded.push_back(static_cast<uint8_t>(LogoMode::Centred));  // the defaults' logo byte
  Bytes BadLogo = PasswordRecord({});
  // No accepted logo mode has this value, so one bad byte at the end discards the whole record.
  BadLogo.back() = 9;
  // The salt takes the first eight bytes and the hash starts at the ninth, so 0x5A is what gives a
  // record a hash. All zeros is the valid record without a password.
  const struct {
    Bytes Stored;
    std::optional<Bytes> Kept;  // else the defaults
  } Cases[] = {
      {PasswordRecord({}), PasswordRecord({})},
      {PasswordRecord({0x21, 0, 0, 0, 0, 0, 0, 0, 0x5A}), PasswordRecord({0x21, 0, 0, 0, 0, 0, 0, 0, 0x5A})},
      {PasswordRecord({0x21, 0, 0, 0, 0, 0, 0, 0, 0x5A}, offsetof(PasswordStore, QuietBoot)), Upgraded},
      {Bytes{0x93, 0x4E, 0x07, 0xC1, 0x5D, 0x22, 0xB8}, std::nullopt},
      {PasswordRecord({0x20, 0, 0, 0, 0, 0, 0, 0, 0x5A}), std::nullopt},  // the salt's first byte is even
      {PasswordRecord({0x21, 0x13}), std::nullopt},                       // a salt and no hash
      {BadLogo, std::nullopt},
      {PasswordRecord({}, sizeof(PasswordStore) + 1), std::nullopt},
  };
  const Bytes Defaults = PasswordRecord({});
  for (const auto& Case : Cases) {
    // This first call records the signature, so the next one judges the bytes written in between
    // by their content and not as a changed layout.
    CreateDefaultStores(std::array{DefaultStore{Passwords, Defaults, 1, false}});
    Passwords.Write(Case.Stored);
    Host::Log().Lines.clear();
    CreateDefaultStores(std::array{DefaultStore{Passwords, Defaults, 1, false}});
    EXPECT_EQ(Passwords.Read(), Case.Kept.value_or(Defaults)) << Case.Stored.size();
    // The message appears exactly when the defaults replace the record; completing a short record
    // is not reported as damage.
    EXPECT_EQ(Host::Log().Contains("is damaged"), !Case.Kept);
  }
}

TEST(DefaultStores, StartAnewAfterAChangeOfLayoutEvenIfTheFirstWriteFails) {
  Boot(1);
  Sample.Write(Bytes{7, 8, 9});
  UserDefaultsVariable.Write(Bytes{1});

  // Every write of Sample fails during this boot, so the old bytes outlive it.
  Host::Variables().BeforeWrite = [](const VariableName& Id) {
    return Id.Name == Sample.Name ? EFI_DEVICE_ERROR : EFI_SUCCESS;
  };
  Boot(2);
  Host::Variables().BeforeWrite = nullptr;
  // The old bytes have the right size. If the failed boot had already recorded signature 2, this
  // boot would keep them as valid.
  Boot(2);

  EXPECT_EQ(Sample.Read(), (Bytes{1, 2, 3}));
  // The user's saved defaults belong to the old layout and go with it.
  EXPECT_FALSE(UserDefaultsVariable.Read());
}

TEST(Forms, TheRoutedStoreTakesOnlyItsOwnBlocks) {
  Host::StartBoard();
  auto* Access = LocateProtocol<EFI_HII_CONFIG_ACCESS_PROTOCOL>();
  const char16_t* Progress = nullptr;
  char16_t* Results = nullptr;
  // A null request asks for the whole configuration. The result is a pool allocation, which
  // PoolPtr takes over and frees.
  ASSERT_EQ(Access->ExtractConfig(Access, nullptr, &Progress, &Results), EFI_SUCCESS);
  const std::u16string Whole = PoolPtr<char16_t>{Results}.get();
  // The part before the first block names the store; Route puts a block of its own behind it.
  const std::u16string Header = Whole.substr(0, Whole.find(u"&OFFSET"));
  // Routes a single zero byte at the given offset, written in hexadecimal.
  const auto Route = [&](const std::u16string& To, size_t Offset) {
    return Access->RouteConfig(Access, Format(u"%s&OFFSET=%x&WIDTH=1&VALUE=00", To, Offset).c_str(), &Progress);
  };

  Bytes Expected = *PeripheralsVariable.Read();
  // The exchange checks that the byte was 1, so that routing 0 is a visible change, and leaves the
  // result to expect in Expected.
  ASSERT_EQ(std::exchange(Expected[offsetof(PeripheralsLayout, Usb3)], 0), 1);
  EXPECT_EQ(Route(Header, offsetof(PeripheralsLayout, Usb3)), EFI_SUCCESS);
  // This offset is one past the last byte of the store.
  EXPECT_NE(Route(Header, sizeof(PeripheralsLayout)), EFI_SUCCESS);
  // Replaces the first digit of the GUID, which follows the five characters of "GUID=", so the
  // request names a store that is not the driver's.
  EXPECT_EQ(Route(u"GUID=0" + Header.substr(6), 0), EFI_NOT_FOUND);
  // Read last, to show that the two refused requests wrote nothing.
  EXPECT_EQ(PeripheralsVariable.Read(), Expected);
}

}  // namespace
}  // namespace Board
