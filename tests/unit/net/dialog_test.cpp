#include "gui/pages/upper_layers.h"
#include "platform/protocols/setup_stores.h"
#include "platform/protocols/update_request.h"
#include "platform/uefi/net/ipv4.h"
#include "platform/uefi/protocol.h"
#include "tests/host/service.h"
#include "tests/support/setup.h"
#include "update/pages/internet_dialog.h"

namespace {

using namespace Host;

constexpr NvramVariable NetworkVariable{NetworkStackStore::Name, NetworkStackStore::Guid};
constexpr NvramVariable SetupVariable{SetupStore::Name, SetupStore::Guid};
constexpr char Question[] = "enables the network-related items";

template <typename Store>
void Change(NvramVariable Variable, const std::function<void(Store&)>& Edit) {
  Store Value = *ReadAt<Store>(*Variable.Read(&Variable.Attributes));
  Edit(Value);
  Variable.WriteValue(Value);
}

struct InternetDialog : SetupTest {
  InternetDialog() {
    EnterGraphicalSetup();
    RunInSetup(OpenFlashUpdatePage);
  }
  static void SwitchStackOn() {
    Change<NetworkStackStore>(NetworkVariable, [](auto& Network) { Network.Enabled = 1; });
  }
  static void Open() { RunInSetup(OpenInternetUpdatePage); }
};

TEST_F(InternetDialog, AsksWhenTheLegacyBiosWouldTakeTheAdapter) {
  SwitchStackOn();
  for (const RomPolicy Policy : {RomPolicy::LegacyFirst, RomPolicy::UefiFirst}) {
    Change<SetupStore>(SetupVariable, [&](auto& Setup) {
      Setup.CsmLaunch = CsmMode::Enabled;
      Setup.NetworkRomPolicy = Policy;
    });
    Open();
    EXPECT_EQ(Shows(Question), Policy == RomPolicy::LegacyFirst);
    EXPECT_EQ(Shows("Network Connection"), Policy == RomPolicy::UefiFirst);
    Keyboard().Press(SCAN_ESC);
  }
}

TEST_F(InternetDialog, WritesNothingWhenAStoreCannotBeRead) {
  SetupVariable.Delete();
  Open();
  ClickText("Yes");
  EXPECT_TRUE(Shows("Connection Failed."));
  PressEnter();
  EXPECT_FALSE(Cpu().WasReset() || SetupVariable.Read() || NetworkVariable.ReadValue<NetworkStackStore>()->Enabled);
  EXPECT_EQ(UpdatePageRequest.ReadValue<uint8_t>(), 0);
}

TEST_F(InternetDialog, ASelectedCardKeepsItsCaptionWhereItWas) {
  SwitchStackOn();
  Open();
  const auto Unselected = FindText("PPPoE");
  ASSERT_TRUE(Unselected);
  ClickText("PPPoE");
  EXPECT_EQ(FindText("PPPoE"), Unselected);
}

TEST_F(InternetDialog, OctetsAreLoweredToTheirLimits) {
  SwitchStackOn();
  Open();
  ClickText("Next");
  ClickText("DHCP");
  Screen().Save("internet-type");
  ClickText("Fixed IP");
  ClickText("Next");
  Keyboard().Type(u"250\t999\t\t\t250\t");
  Screen().Save("internet-fixed");
  EXPECT_THAT(ShownTexts(), testing::IsSupersetOf({"223", "255", "250"}));
  ClickText("OK");
  EXPECT_TRUE(Shows("Connection Failed."));
}

// Its exchange ends at once, and without a lease.
struct LeaselessAdapter : EFI_SERVICE_BINDING_PROTOCOL {
  static inline int Attempts = 0;
  using Dhcp = EFI_DHCP4_PROTOCOL;
  static inline Dhcp Driver{
      .GetModeData = Service<[](Dhcp*, EFI_DHCP4_MODE_DATA*) { return EFI_SUCCESS; }>,
      .Configure = Service<[](Dhcp*, const EFI_DHCP4_CONFIG_DATA*) { return EFI_SUCCESS; }>,
      .Start = Service<[](Dhcp*, EFI_EVENT Done) { return ++Attempts, gBS->SignalEvent(Done); }>,
  };

  LeaselessAdapter() {
    CreateChild =
        Service<[](EFI_SERVICE_BINDING_PROTOCOL*, EFI_HANDLE* Child) { return InstallProtocol(*Child, Driver); }>;
    DestroyChild =
        Service<[](EFI_SERVICE_BINDING_PROTOCOL*, EFI_HANDLE Child) { return UninstallProtocol(Child, Driver); }>;
    EFI_HANDLE Handle = nullptr;
    InstallProtocol(Handle, *this, Dhcp::ServiceGuid);
  }
};

TEST_F(InternetDialog, TheSecondAdapterIsTriedWhenTheFirstGetsNoLease) {
  [[maybe_unused]] static LeaselessAdapter Adapters[2];
  SwitchStackOn();
  Open();
  PressEnter();
  PressEnter();
  EXPECT_EQ(LeaselessAdapter::Attempts, 2);
  EXPECT_TRUE(Shows("Connection Failed."));
}

}  // namespace
