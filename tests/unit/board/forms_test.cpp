// The forms driver: its stores, and its side of config routing.
#include <gtest/gtest.h>

#include "board/common/forms.h"
#include "board/forms/default_store.h"
#include "board/forms/stores.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"
#include "tests/host/machine.h"
#include "tests/support/board.h"

namespace Board {
namespace {

constexpr NvramVariable Sample{u"Sample", FormSetGuid, VariableAccess::Stored};
constexpr uint8_t SampleDefaults[] = {1, 2, 3};

void Boot(uint32_t Signature) {
  CreateDefaultStores(std::array{DefaultStore{Sample, SampleDefaults, Signature, false}});
}

TEST(DefaultStores, AreCreatedOnceAndKeptWhole) {
  Boot(1);
  EXPECT_EQ(Sample.Read(), (Bytes{1, 2, 3}));

  Sample.Write(Bytes{7, 8, 9});
  Boot(1);
  EXPECT_EQ(Sample.Read(), (Bytes{7, 8, 9}));

  Sample.Delete();
  NvramVariable{Sample.Name, Sample.Guid, VariableAccess::StoredRuntime}.Write(Bytes{7});
  Boot(1);
  uint32_t Attributes = 0;
  EXPECT_EQ(Sample.Read(&Attributes), (Bytes{7, 2, 3}));
  EXPECT_EQ(Attributes, Sample.Attributes);
}

TEST(DefaultStores, StartAnewAfterAChangeOfLayoutEvenIfTheFirstWriteFails) {
  Boot(1);
  Sample.Write(Bytes{7, 8, 9});
  UserDefaultsVariable.Write(Bytes{1});

  Host::Variables().BeforeWrite = [](const VariableName& Id) {
    return Id.Name == Sample.Name ? EFI_DEVICE_ERROR : EFI_SUCCESS;
  };
  Boot(2);
  Host::Variables().BeforeWrite = nullptr;
  Boot(2);

  EXPECT_EQ(Sample.Read(), (Bytes{1, 2, 3}));
  EXPECT_FALSE(UserDefaultsVariable.Read());
}

TEST(Forms, TheRoutedStoreTakesOnlyItsOwnBlocks) {
  Host::StartBoard();
  auto* Access = LocateProtocol<EFI_HII_CONFIG_ACCESS_PROTOCOL>();
  const char16_t* Progress = nullptr;
  char16_t* Results = nullptr;
  ASSERT_EQ(Access->ExtractConfig(Access, nullptr, &Progress, &Results), EFI_SUCCESS);
  const std::u16string Whole = PoolPtr<char16_t>{Results}.get();
  const std::u16string Header = Whole.substr(0, Whole.find(u"&OFFSET"));
  const auto Route = [&](const std::u16string& To, size_t Offset) {
    return Access->RouteConfig(Access, Format(u"%s&OFFSET=%x&WIDTH=1&VALUE=00", To, Offset).c_str(), &Progress);
  };

  Bytes Expected = *PeripheralsVariable.Read();
  ASSERT_EQ(std::exchange(Expected[offsetof(PeripheralsLayout, Usb3)], 0), 1);
  EXPECT_EQ(Route(Header, offsetof(PeripheralsLayout, Usb3)), EFI_SUCCESS);
  EXPECT_NE(Route(Header, sizeof(PeripheralsLayout)), EFI_SUCCESS);
  EXPECT_EQ(Route(u"GUID=0" + Header.substr(6), 0), EFI_NOT_FOUND);
  EXPECT_EQ(PeripheralsVariable.Read(), Expected);
}

}  // namespace
}  // namespace Board
