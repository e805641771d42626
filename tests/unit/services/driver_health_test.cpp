// Listing and repairing the controllers of health drivers.
#include "engine/services/driver_health.h"

#include "tests/unit/services/services_test.h"

namespace Host {
namespace {

using testing::ElementsAre;
using testing::EndsWith;

// A nameless driver that manages one drive.
struct DriveDriver : EFI_DRIVER_HEALTH_PROTOCOL {
  DriveDriver() {
    using Messages = EFI_DRIVER_HEALTH_HII_MESSAGE**;
    // Without a controller this answers for the driver as a whole, and with one just for its own
    // drive. A child is refused, as is any other controller.
    GetHealthStatus = Service<[](Self* This, EFI_HANDLE Controller, EFI_HANDLE Child, EFI_DRIVER_HEALTH_STATUS* Out,
                                 Messages, EFI_HII_HANDLE* FormOut) {
      auto& Driver = *static_cast<DriveDriver*>(This);
      if (Child || (Controller && Controller != Driver.Device)) return EFI_UNSUPPORTED;
      *Out = Driver.Status;
      if (FormOut) *FormOut = Driver.Form;
      return EFI_SUCCESS;
    }>;
    // Reports success whatever comes of it; the outcome shows in Status, which takes the value
    // that the test put into AfterRepair.
    Repair = Service<[](Self* This, EFI_HANDLE, EFI_HANDLE, Progress) {
      static_cast<DriveDriver*>(This)->Status = static_cast<DriveDriver*>(This)->AfterRepair;
      return EFI_SUCCESS;
    }>;
    InstallProtocol<Self>(Handle, *this);
  }

  // Records this driver as the one that manages the target. The interface itself is not used.
  void Open(EFI_HANDLE Target, const EFI_GUID& Protocol) {
    void* Interface = nullptr;
    gBS->OpenProtocol(Target, &Protocol, &Interface, Handle, Target, EFI_OPEN_PROTOCOL_BY_DRIVER);
  }

  EFI_HANDLE Handle = nullptr;
  EFI_HANDLE Device = Drive::AttachUsb().Handle;
  EFI_HII_HANDLE Form = nullptr;
  EFI_DRIVER_HEALTH_STATUS Status = EfiDriverHealthStatusRepairRequired;
  EFI_DRIVER_HEALTH_STATUS AfterRepair = EfiDriverHealthStatusHealthy;
};

using DriverHealth = ServicesTest;

TEST_F(DriverHealth, TheSampleDriverIsListedAndRepaired) {
  LoadSetup();
  EXPECT_EQ(ToUtf8(GetDriverHealthDriverText(0).value()), "Sample Driver     Repair Required");
  EXPECT_FALSE(GetDriverHealthDriverText(1));

  UpdateDriverHealthControllerCount(0);
  const auto Count = FindVariable(u"DrvHealthCtrlCnt", "58279C2D-FB19-466E-B42E-CD437016DC25"_guid);
  EXPECT_EQ(GetCachedValue<uint64_t>(Count.value()), 2u);
  EXPECT_EQ(ToUtf8(GetDriverHealthControllerText(0).value()), "Sample Controller     Healthy");

  CONTROL_RECORD Row;
  // There are two controllers, so index 2 is out of range and shows no box. Index 1 is repaired,
  // and the one box below comes from it. Neither leads to another page.
  EXPECT_FALSE(ProcessDriverHealthController(Row, 2));
  EXPECT_FALSE(ProcessDriverHealthController(Row, 1));
  EXPECT_THAT(Boxes, ElementsAre("Driver Health: The device is working properly.\n"));
  EXPECT_EQ(ToUtf8(GetDriverHealthControllerText(1).value()), "Sample Device     Healthy");
}

TEST_F(DriverHealth, ARepairMayLeadToTheDriversFormOrToAReboot) {
  DriveDriver Driver;
  Driver.AfterRepair = EfiDriverHealthStatusConfigurationRequired;
  // Borrows the form of the fixture's driver, so that the repair has a loaded page to lead to.
  Driver.Form = mDriver.HiiHandle;
  LoadSetup();
  // Driver 1, since the sample driver is listed as number 0.
  UpdateDriverHealthControllerCount(1);
  CONTROL_RECORD Row{.PageIndex = 5};
  ASSERT_TRUE(ProcessDriverHealthController(Row, 0));
  EXPECT_EQ(GetPageInfo(Row.DestinationPage)->FormId, Workbench::FormId::Top);
  // The page that the row was on becomes the parent, so that leaving the form leads back there.
  EXPECT_EQ(GetPageInfo(Row.DestinationPage)->ParentPage, 5);

  Driver.Status = EfiDriverHealthStatusRebootRequired;
  EXPECT_THAT(ToUtf8(GetDriverHealthControllerText(0).value()), EndsWith(" Child 0     Reboot Required"));
  // The refusal comes first, while no reset has been recorded. Answer 0 agrees to the reboot.
  for (const bool Agreed : {false, true}) {
    Answer = Agreed ? 0 : 1;
    ProcessDriverHealthController(Row, 0);
    EXPECT_EQ(Cpu().WasReset().has_value(), Agreed);
  }
}

TEST_F(DriverHealth, ABootDeviceIsRepairedByTheDriverThatManagesIt) {
  DriveDriver Driver;
  const Bytes Path = MakeFileDevicePath(Driver.Device, u"\\LOADER.EFI");
  Driver.Open(Driver.Handle, EFI_DRIVER_HEALTH_PROTOCOL::Guid);  // A circle of opens must not trap the search.
  // The driver has opened nothing but its own handle so far, so no driver is found to manage the
  // boot device.
  EXPECT_EQ(RepairBootDeviceDriver(Path), EFI_UNSUPPORTED);

  Driver.Open(Driver.Device, EFI_BLOCK_IO_PROTOCOL::Guid);
  // A repair that runs but leaves the drive in need of repair counts as a failure. Status
  // therefore still asks for one, and the last call has something to mend.
  Driver.AfterRepair = EfiDriverHealthStatusRepairRequired;
  EXPECT_EQ(RepairBootDeviceDriver(Path), EFI_UNSUPPORTED);
  Driver.AfterRepair = EfiDriverHealthStatusHealthy;
  EXPECT_EQ(RepairBootDeviceDriver(Path), EFI_SUCCESS);
}

}  // namespace
}  // namespace Host
