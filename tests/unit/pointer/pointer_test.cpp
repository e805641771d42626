/*
 * Follows pointer input from raw device data to the protocol that a panel polls. The first tests
 * parse a HID report descriptor and decode reports with it. The fixture then feeds a simulated
 * tablet, direct input or a fake USB mouse into the shared pointer state, and Drain polls a copy
 * of the protocol and collects the position and button changes it gives out. The samples are
 * compared in order, so they show which events are kept, merged or dropped.
 */
#include "tests/support/pointer.h"

#include <gtest/gtest.h>

#include "board/pointer/hid_report.h"
#include "board/pointer/pointer.h"
#include "board/pointer/pointer_tracker.h"
#include "platform/uefi/bus/usb.h"
#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/protocol.h"
#include "tests/host/machine.h"

namespace {

using namespace Board;
using namespace std::chrono_literals;
using enum PointerButton;
using Samples = std::vector<PointerSample>;

// A wireless receiver: media keys in report 1, then in report 2 a mouse with five buttons and 12-bit axes.
const Bytes Receiver{0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01, 0x85, 0x01, 0x75, 0x10, 0x95, 0x02, 0x19, 0x01, 0x2A,
                     0x8C, 0x02, 0x81, 0x00, 0xC0, 0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x02, 0x09, 0x01,
                     0xA1, 0x00, 0x05, 0x09, 0x19, 0x01, 0x29, 0x05, 0x15, 0x00, 0x25, 0x01, 0x95, 0x05, 0x75,
                     0x01, 0x81, 0x02, 0x95, 0x03, 0x81, 0x01, 0x05, 0x01, 0xA4, 0x16, 0x01, 0xF8, 0x26, 0xFF,
                     0x07, 0x75, 0x0C, 0x95, 0x02, 0x09, 0x30, 0x09, 0x31, 0x81, 0x06, 0xB4, 0x15, 0x81, 0x25,
                     0x7F, 0x75, 0x08, 0x95, 0x01, 0x09, 0x38, 0x81, 0x06, 0xC0, 0xC0};
// Index of the usage byte in Receiver that the joystick case overwrites. It has to move along when
// bytes are added before it.
constexpr size_t ReceiversMouseUsage = 23;

TEST(HidReports, FieldsAreFoundBehindOtherReportsAndPadding) {
  const auto Layout = ParseHidReportDescriptor(Receiver);
  ASSERT_TRUE(Layout);
  // The first byte picks report 2. 0x1A has bits 1, 3 and 4 set: bit 1 is the right button, and
  // the two extra buttons are left out. The axes take 12 bits each from FE CF 12, which gives
  // 0xFFE = -2 and 0x12C = 300, and 0xFF is -1 for the wheel.
  EXPECT_EQ(DecodeHidReport(*Layout, Bytes{2, 0x1A, 0xFE, 0xCF, 0x12, 0xFF}),
            (PointerInput{.X = -2, .Y = 300, .Buttons = PointerInput::RightButton, .Wheel = -1}));
  // One byte shorter than the report, with just the wheel missing. It is accepted with a wheel of
  // 0, while the next one, which lacks a part of the Y axis, is refused.
  EXPECT_EQ(DecodeHidReport(*Layout, Bytes{2, 0, 1, 0, 0}), (PointerInput{.X = 1}));
  EXPECT_FALSE(DecodeHidReport(*Layout, Bytes{2, 0, 1, 0}));
  // Report 1 belongs to the media keys and must not be taken for movement.
  EXPECT_FALSE(DecodeHidReport(*Layout, Bytes{1, 0, 1, 0, 0, 0}));
}

TEST(HidReports, OtherDevicesAndMalformedDescriptorsAreRefused) {
  Bytes Joystick = Receiver;
  Joystick[ReceiversMouseUsage] = 0x04;
  // Puts the faulty items in front of a good descriptor. A refusal then comes from the fault and
  // not from the lack of a mouse.
  const auto After = [](const Bytes& Items) { return ByteWriter().Append(Items).Append(Receiver).Take(); };
  const std::pair<const char*, Bytes> Cases[] = {
      {"joystick", Joystick},
      {"cut inside an item", {Receiver.begin(), Receiver.end() - 3}},
      {"pop without push", After({0xB4})},
      {"end without collection", After({0xC0})},
      {"endless report", After({0x75, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02})}};
  for (const auto& [Fault, Descriptor] : Cases) EXPECT_FALSE(ParseHidReportDescriptor(Descriptor)) << Fault;
}

class PointerProtocol : public testing::Test {
 protected:
  // Sets the range to 1024 by 768, which the limits of 1023 and 767 in the tests come from.
  PointerProtocol() {
    mProtocol.SetRange(&mProtocol, 0, 0, 1024, 768);
    mProtocol.SetMode(&mProtocol, PointerMode::Graphics);
  }

  // The changes that polling finds, until there are no more.
  Samples Drain() {
    Samples Seen;
    // Takes one change for each poll and stops at the first sample equal to the one before. mLast
    // is a member, so the next Drain reports changes from where this one ended.
    for (PointerSample Now;; Seen.push_back(mLast = Now)) {
      mProtocol.Poll(&mProtocol, nullptr, nullptr, nullptr);
      mProtocol.GetPosition(&mProtocol, &Now.X, &Now.Y, nullptr);
      mProtocol.GetButton(&mProtocol, &Now.Button);
      if (Now == mLast) return Seen;
    }
  }

  Host::PointerDevice& mTablet = Host::Pointer();
  GUI_POINTER_PROTOCOL mProtocol = *LocateProtocol<GUI_POINTER_PROTOCOL>();  // a copy, as an input panel gets
  // The middle of the 1024 by 768 range with no button down, where the pointer is before its first
  // movement.
  PointerSample mLast{512, 384, None};
};

// Movements with the same button state are merged: (1, 1) gives way to (10, 20), and (11, 21) to
// (1023, 767). Presses and releases keep their own samples and positions, so a click is not lost
// between two polls.
TEST_F(PointerProtocol, ASlowPollerLosesOnlyMovements) {
  mTablet.MoveTo(1, 1);
  mTablet.Click(10, 20);
  mTablet.Press();
  mTablet.MoveTo(11, 21);
  mTablet.MoveTo(1023, 767);
  mTablet.Release();
  // Two steps of the wheel come out as two presses of WheelDown with a release after each. Without
  // the release between them both would look like one sample.
  mTablet.Scroll(-2);
  EXPECT_TRUE(mProtocol.IsBusy(&mProtocol));
  EXPECT_EQ(Drain(), (Samples{{10, 20, None},
                              {10, 20, Left},
                              {10, 20, None},
                              {10, 20, Left},
                              {1023, 767, Left},
                              {1023, 767, None},
                              {1023, 767, WheelDown},
                              {1023, 767, None},
                              {1023, 767, WheelDown},
                              {1023, 767, None}}));
  EXPECT_FALSE(mProtocol.IsBusy(&mProtocol));
}

TEST_F(PointerProtocol, MouseStaysInRangeAndClicksWhileSuspendedAreDropped) {
  mProtocol.Suspend(&mProtocol);
  // The position is taken over while suspended, but the press and release are not reported after
  // Resume.
  mTablet.Click(5, 5);
  mProtocol.Resume(&mProtocol);
  EXPECT_EQ(Drain(), (Samples{{5, 5, None}}));
  // Added to the position (5, 5), INT32_MAX would overflow a 32-bit sum, so the movement has to be
  // limited without wrapping. The pointer ends in the corner at (0, 767).
  SubmitPointerInput({.X = INT32_MIN, .Y = INT32_MAX});
  EXPECT_EQ(Drain(), (Samples{{0, 767, None}}));
}

// The receiver as the second interface of a device, after a keyboard.
struct FakeUsb : EFI_USB_IO_PROTOCOL {
  static constexpr uint8_t Endpoint = 0x82;
  // Interface number 1 with one endpoint, the same descriptor that Configuration places second.
  static constexpr EFI_USB_INTERFACE_DESCRIPTOR Interface{9, USB_DESCRIPTOR_INTERFACE, 1, 0, 1, USB_CLASS_HID};

  // Both interfaces are followed by a HID descriptor, with a report length of 7 for the first and
  // the receiver's real size for the second. A driver that took the first HID descriptor it met
  // would read a cut report descriptor.
  static Bytes Configuration() {
    const auto Hid = [](uint16_t Length) {
      return EFI_USB_HID_DESCRIPTOR{9, USB_DESCRIPTOR_HID, 0x111, 0, 1, USB_DESCRIPTOR_HID_REPORT, Length};
    };
    ByteWriter Out;
    // 45 is the total length: 9 for this descriptor and twice 9 + 9 for an interface with its HID
    // descriptor.
    Out.Write(EFI_USB_CONFIG_DESCRIPTOR{9, USB_DESCRIPTOR_CONFIGURATION, 45});
    Out.Write(EFI_USB_INTERFACE_DESCRIPTOR{9, USB_DESCRIPTOR_INTERFACE, 0}).Write(Hid(7));
    return Out.Write(Interface).Write(Hid(Receiver.size())).Take();
  }

  // Answers the control requests in one place. Clearing the feature on the endpoint ends the
  // stall; the reply is chosen by the descriptor type in the high byte of Value and cut to the
  // caller's size.
  static EFI_STATUS EFIAPI Control(Self* This, EFI_USB_DEVICE_REQUEST* Request, EFI_USB_DATA_DIRECTION, uint32_t,
                                   void* Data, size_t Size, uint32_t*) {
    if (Request->Request == USB_CLEAR_FEATURE && Request->Index == Endpoint)
      static_cast<FakeUsb*>(This)->Halted = false;
    const Bytes Reply = Request->Value >> 8 == USB_DESCRIPTOR_HID_REPORT ? Receiver : Configuration();
    std::copy_n(Reply.begin(), std::min(Size, Reply.size()), static_cast<uint8_t*>(Data));
    return EFI_SUCCESS;
  }
  // Keeps the callback and context for Send. A null callback, which ends a transfer, lands here
  // too, so the tests can see from Callback whether the driver is listening.
  static EFI_STATUS EFIAPI Listen(Self* This, uint8_t, BOOLEAN, size_t, size_t,
                                  EFI_ASYNC_USB_TRANSFER_CALLBACK Callback, void* Context) {
    static_cast<FakeUsb*>(This)->Callback = Callback;
    static_cast<FakeUsb*>(This)->Context = Context;
    return EFI_SUCCESS;
  }
  static EFI_STATUS EFIAPI GetConfiguration(Self*, EFI_USB_CONFIG_DESCRIPTOR* Descriptor) {
    *Descriptor = *ReadAt<EFI_USB_CONFIG_DESCRIPTOR>(Configuration());
    return EFI_SUCCESS;
  }
  static EFI_STATUS EFIAPI GetInterface(Self*, EFI_USB_INTERFACE_DESCRIPTOR* Descriptor) {
    *Descriptor = Interface;
    return EFI_SUCCESS;
  }
  static EFI_STATUS EFIAPI GetEndpoint(Self*, uint8_t, EFI_USB_ENDPOINT_DESCRIPTOR* Descriptor) {
    *Descriptor = {.EndpointAddress = Endpoint, .Attributes = USB_ENDPOINT_INTERRUPT, .MaxPacketSize = 8};
    return EFI_SUCCESS;
  }

  FakeUsb()
      : EFI_USB_IO_PROTOCOL{.UsbControlTransfer = Control,
                            .UsbAsyncInterruptTransfer = Listen,
                            .UsbGetConfigDescriptor = GetConfiguration,
                            .UsbGetInterfaceDescriptor = GetInterface,
                            .UsbGetEndpointDescriptor = GetEndpoint} {}

  // Plays the part of a finished transfer. A report sent while nobody listens is lost, and a
  // halted endpoint hands over the stall status with the data.
  void Send(Bytes Report) {
    if (Callback) Callback(Report.data(), Report.size(), Context, Halted ? EFI_USB_ERR_STALL : EFI_USB_NOERROR);
  }

  EFI_ASYNC_USB_TRANSFER_CALLBACK Callback = nullptr;
  void* Context = nullptr;
  bool Halted = false;
};

TEST_F(PointerProtocol, UsbMouseRecoversFromAStall) {
  FakeUsb Usb;
  EFI_HANDLE Device = nullptr;
  // Device is null, so the protocol goes on a new handle, which the driver then gets in Supported
  // and Start.
  InstallProtocol<EFI_USB_IO_PROTOCOL>(Device, Usb);
  auto* const Driver = LocateProtocol<EFI_DRIVER_BINDING_PROTOCOL>();
  ASSERT_EQ(Driver->Supported(Driver, Device, nullptr), EFI_SUCCESS);
  ASSERT_EQ(Driver->Start(Driver, Device, nullptr), EFI_SUCCESS);

  const Bytes OneRight{2, 0, 1, 0, 0, 0};
  Usb.Halted = true;
  Usb.Send(OneRight);
  // On the stall the driver has given up the transfer. It takes time to pass, here a second,
  // before it has cleared the halt and listens again.
  EXPECT_EQ(Usb.Callback, nullptr);
  Host::Clock().Advance(1s);
  Usb.Send(OneRight);
  // Both reports move by 1, yet X goes from 512 to 513 and not 514: the data that came with the
  // stall is not used.
  EXPECT_EQ(Drain(), (Samples{{513, 384, None}}));

  EXPECT_EQ(Driver->Stop(Driver, Device, 0, nullptr), EFI_SUCCESS);
  // Stop must end the transfer, or a later report would call into a driver that has let go of the
  // device.
  EXPECT_EQ(Usb.Callback, nullptr);
}

}  // namespace
