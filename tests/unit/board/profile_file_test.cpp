#include "board/profiles/profile_file.h"

#include <gmock/gmock.h>

namespace {

using namespace Board;

ProfileImage Sample() {
  return {.Identity = {.Platform = "Board", .CpuFamily = 6, .ControlVersion = 1},
          .Stores = {{u"Airo", "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"_guid, Bytes(54, 7)},
                     {u"Setup", "EC87D643-EBA4-4BB5-A1E5-3F3E36B20DA9"_guid, Bytes{1, 2, 3}}}};
}

TEST(ProfileFile, ReadsWhatItWrites) {
  const Bytes File = WriteProfile(Sample());
  const auto Read = ParseProfile(File);
  ASSERT_TRUE(Read);
  EXPECT_EQ(Read->Identity, Sample().Identity);
  ASSERT_EQ(Read->Stores.size(), 2u);
  EXPECT_EQ(Read->Stores[0].Name, u"Airo");
  EXPECT_EQ(Read->Stores[1].Data, (Bytes{1, 2, 3}));
  EXPECT_EQ(WriteProfile(*Read), File);
}

TEST(ProfileFile, RefusesEveryDamage) {
  const Bytes File = WriteProfile(Sample());
  // Each changed byte fails the checksum; a shorter or longer file fails the bounds.
  for (size_t Index = 0; Index < File.size(); ++Index) {
    Bytes Changed = File;
    Changed[Index] ^= 0x40;
    EXPECT_FALSE(ParseProfile(Changed)) << Index;
  }
  for (size_t Size = 0; Size < File.size(); ++Size) EXPECT_FALSE(ParseProfile({File.data(), Size})) << Size;
  Bytes Longer = File;
  Longer.push_back(0);
  EXPECT_FALSE(ParseProfile(Longer));

  // A count that lies is caught even under a correct checksum.
  ProfileImage Huge = Sample();
  Huge.Stores.resize(33, Huge.Stores[0]);
  EXPECT_FALSE(ParseProfile(WriteProfile(Huge)));
  ProfileImage Nameless = Sample();
  Nameless.Stores[0].Name.clear();
  EXPECT_FALSE(ParseProfile(WriteProfile(Nameless)));
}

TEST(ProfileFile, IdentityIsCheckedInOrder) {
  const ProfileIdentity Ours{.Platform = "Board", .CpuFamily = 6, .ControlVersion = 1};
  const struct {
    ProfileIdentity Written;
    ProfileResult Expected;
  } Cases[] = {
      {Ours, ProfileResult::Applied},
      {{"Other", 7, 2}, ProfileResult::OtherPlatform},
      {{"Board", 7, 2}, ProfileResult::OtherCpuFamily},
      {{"Board", 6, 2}, ProfileResult::OtherControlVersion},
  };
  for (const auto& [Written, Expected] : Cases) EXPECT_EQ(CheckProfileIdentity(Written, Ours), Expected);
}

TEST(ProfileFile, ChecksumIsTheStandardOne) {
  const std::string_view Check = "123456789";
  EXPECT_EQ(Crc32({reinterpret_cast<const uint8_t*>(Check.data()), Check.size()}), 0xCBF43926u);
}

}  // namespace
