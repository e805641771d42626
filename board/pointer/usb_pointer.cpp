#include "board/pointer/usb_pointer.h"

#include <algorithm>
#include <map>

#include "board/pointer/hid_report.h"
#include "board/pointer/pointer.h"
#include "platform/uefi/bus/usb.h"
#include "platform/uefi/event.h"
#include "platform/uefi/image.h"
#include "platform/uefi/pool.h"
#include "platform/uefi/protocol.h"

namespace Board {
namespace {

constexpr uint32_t DriverVersion = 0x10;
constexpr uint32_t ControlTimeoutMilliseconds = 1000;
constexpr uint64_t RecoveryDelay = TimerMilliseconds(200);

EFI_STATUS Control(EFI_USB_IO_PROTOCOL& Usb, EFI_USB_DEVICE_REQUEST Request, std::span<uint8_t> Reply = {}) {
  Request.Length = static_cast<uint16_t>(Reply.size());
  uint32_t Result = EFI_USB_NOERROR;
  return Usb.UsbControlTransfer(&Usb, &Request, Reply.empty() ? EfiUsbNoData : EfiUsbDataIn, ControlTimeoutMilliseconds,
                                Reply.data(), Reply.size(), &Result);
}

// Empty on failure.
PoolBuffer ReadDescriptor(EFI_USB_IO_PROTOCOL& Usb, uint8_t Recipient, uint8_t Type, uint8_t Index, uint16_t Length) {
  PoolBuffer Descriptor = PoolBuffer::Allocate(Length);
  const EFI_USB_DEVICE_REQUEST Request{.RequestType = static_cast<uint8_t>(USB_DIRECTION_IN | Recipient),
                                       .Request = USB_GET_DESCRIPTOR,
                                       .Value = static_cast<uint16_t>(Type << 8),
                                       .Index = Index};
  return Descriptor && !EFI_ERROR(Control(Usb, Request, Descriptor.Span())) ? std::move(Descriptor) : PoolBuffer{};
}

// Any HID interface but a keyboard's may be a pointer; only its report descriptor can tell.
std::optional<EFI_USB_INTERFACE_DESCRIPTOR> ReadCandidateInterface(EFI_USB_IO_PROTOCOL& Usb) {
  EFI_USB_INTERFACE_DESCRIPTOR Interface{};
  if (EFI_ERROR(Usb.UsbGetInterfaceDescriptor(&Usb, &Interface))) return std::nullopt;
  const bool IsKeyboard =
      Interface.InterfaceSubClass == USB_HID_SUBCLASS_BOOT && Interface.InterfaceProtocol == USB_HID_BOOT_KEYBOARD;
  return Interface.InterfaceClass == USB_CLASS_HID && !IsKeyboard ? std::optional{Interface} : std::nullopt;
}

std::optional<HidPointerLayout> ReadLayout(EFI_USB_IO_PROTOCOL& Usb, uint8_t InterfaceNumber) {
  EFI_USB_CONFIG_DESCRIPTOR Head{};
  if (EFI_ERROR(Usb.UsbGetConfigDescriptor(&Usb, &Head))) return std::nullopt;
  const PoolBuffer Configuration =
      ReadDescriptor(Usb, USB_REQUEST_TO_DEVICE, USB_DESCRIPTOR_CONFIGURATION, 0, Head.TotalLength);
  const uint16_t Length = FindHidReportDescriptorLength(Configuration.Span(), InterfaceNumber);
  return ParseHidReportDescriptor(
      ReadDescriptor(Usb, USB_REQUEST_TO_INTERFACE, USB_DESCRIPTOR_HID_REPORT, InterfaceNumber, Length).Span());
}

std::optional<EFI_USB_ENDPOINT_DESCRIPTOR> FindReportEndpoint(EFI_USB_IO_PROTOCOL& Usb, uint8_t EndpointCount) {
  for (uint8_t Index = 0; Index < EndpointCount; ++Index) {
    EFI_USB_ENDPOINT_DESCRIPTOR Endpoint{};
    if (EFI_ERROR(Usb.UsbGetEndpointDescriptor(&Usb, Index, &Endpoint))) continue;
    const bool IsInterrupt = (Endpoint.Attributes & USB_ENDPOINT_TYPE_MASK) == USB_ENDPOINT_INTERRUPT;
    if (IsInterrupt && Endpoint.EndpointAddress & USB_DIRECTION_IN) return Endpoint;
  }
  return std::nullopt;
}

// Asks for full reports, and only when something changes. A device may refuse either, and then does so anyway.
void RequestReports(EFI_USB_IO_PROTOCOL& Usb, const EFI_USB_INTERFACE_DESCRIPTOR& Interface) {
  constexpr uint8_t Type = USB_REQUEST_CLASS | USB_REQUEST_TO_INTERFACE;
  if (Interface.InterfaceSubClass == USB_HID_SUBCLASS_BOOT) {
    Control(Usb, {Type, USB_HID_SET_PROTOCOL, USB_HID_REPORT_PROTOCOL, Interface.InterfaceNumber});
  }
  Control(Usb, {Type, USB_HID_SET_IDLE, 0, Interface.InterfaceNumber});
}

class UsbPointer {
 public:
  // Null when the interface is no pointer, or does not work.
  static std::unique_ptr<UsbPointer> Start(EFI_USB_IO_PROTOCOL& Usb) {
    const auto Interface = ReadCandidateInterface(Usb);
    if (!Interface) return nullptr;
    const auto Layout = ReadLayout(Usb, Interface->InterfaceNumber);
    const auto Endpoint = FindReportEndpoint(Usb, Interface->NumEndpoints);
    if (!Layout || !Endpoint) return nullptr;
    RequestReports(Usb, *Interface);
    auto Pointer = std::make_unique<UsbPointer>(Usb, *Layout, *Endpoint);
    return EFI_ERROR(Pointer->Listen()) ? nullptr : std::move(Pointer);
  }

  UsbPointer(EFI_USB_IO_PROTOCOL& Usb, const HidPointerLayout& Layout, const EFI_USB_ENDPOINT_DESCRIPTOR& Endpoint)
      : mUsb(Usb),
        mLayout(Layout),
        mEndpoint(Endpoint),
        mRecovery(Event::CreateTimerEvent(TimerCancel, 0, Recover, this)) {}

  ~UsbPointer() {
    StopListening();
    // A button must not stay held after its device has been pulled out.
    SubmitPointerInput({});
  }

 private:
  EFI_STATUS Listen() {
    return mUsb.UsbAsyncInterruptTransfer(&mUsb, mEndpoint.EndpointAddress, true,
                                          std::max<uint8_t>(mEndpoint.Interval, 1),
                                          mEndpoint.MaxPacketSize & USB_PACKET_SIZE_MASK, OnReport, this);
  }

  void StopListening() { mUsb.UsbAsyncInterruptTransfer(&mUsb, mEndpoint.EndpointAddress, false, 0, 0, nullptr, this); }

  static EFI_STATUS EFIAPI OnReport(void* Data, size_t Size, void* Context, uint32_t Result) {
    UsbPointer& Self = *static_cast<UsbPointer*>(Context);
    if (Result != EFI_USB_NOERROR) {
      Self.StopListening();
      Self.mHalted = (Result & EFI_USB_ERR_STALL) != 0;
      Self.mRecovery.SetTimer(TimerRelative, RecoveryDelay);
      return EFI_DEVICE_ERROR;
    }
    if (const auto Input = DecodeHidReport(Self.mLayout, {static_cast<uint8_t*>(Data), Data ? Size : 0})) {
      SubmitPointerInput(*Input);
    }
    return EFI_SUCCESS;
  }

  static void EFIAPI Recover(EFI_EVENT, void* Context) {
    UsbPointer& Self = *static_cast<UsbPointer*>(Context);
    if (Self.mHalted) {
      Control(Self.mUsb,
              {USB_REQUEST_TO_ENDPOINT, USB_CLEAR_FEATURE, USB_FEATURE_ENDPOINT_HALT, Self.mEndpoint.EndpointAddress});
    }
    Self.Listen();
  }

  EFI_USB_IO_PROTOCOL& mUsb;
  const HidPointerLayout mLayout;
  const EFI_USB_ENDPOINT_DESCRIPTOR mEndpoint;
  Event mRecovery;
  bool mHalted = false;
};

// The image is never unloaded, and so its devices are stopped only by the bus.
std::map<EFI_HANDLE, std::unique_ptr<UsbPointer>>& Pointers() {
  static auto& Started = *new std::map<EFI_HANDLE, std::unique_ptr<UsbPointer>>;
  return Started;
}

EFI_STATUS OpenUsb(EFI_DRIVER_BINDING_PROTOCOL& Driver, EFI_HANDLE Controller, EFI_USB_IO_PROTOCOL*& Usb) {
  return gBS->OpenProtocol(Controller, &EFI_USB_IO_PROTOCOL::Guid, reinterpret_cast<void**>(&Usb),
                           Driver.DriverBindingHandle, Controller, EFI_OPEN_PROTOCOL_BY_DRIVER);
}

EFI_STATUS CloseUsb(EFI_DRIVER_BINDING_PROTOCOL& Driver, EFI_HANDLE Controller) {
  return gBS->CloseProtocol(Controller, &EFI_USB_IO_PROTOCOL::Guid, Driver.DriverBindingHandle, Controller);
}

EFI_STATUS EFIAPI Supported(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller, const EFI_DEVICE_PATH_PROTOCOL*) {
  EFI_USB_IO_PROTOCOL* Usb = nullptr;
  if (const EFI_STATUS Status = OpenUsb(*This, Controller, Usb); EFI_ERROR(Status)) return Status;
  const bool IsCandidate = ReadCandidateInterface(*Usb).has_value();
  CloseUsb(*This, Controller);
  return IsCandidate ? EFI_SUCCESS : EFI_UNSUPPORTED;
}

EFI_STATUS EFIAPI Start(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller, const EFI_DEVICE_PATH_PROTOCOL*) {
  EFI_USB_IO_PROTOCOL* Usb = nullptr;
  if (const EFI_STATUS Status = OpenUsb(*This, Controller, Usb); EFI_ERROR(Status)) return Status;
  // The bus finds and drops devices in a notification of this level.
  const RaisedTpl Lock{TPL_CALLBACK};
  std::unique_ptr<UsbPointer> Pointer = UsbPointer::Start(*Usb);
  if (!Pointer) {
    CloseUsb(*This, Controller);
    return EFI_UNSUPPORTED;
  }
  Pointers()[Controller] = std::move(Pointer);
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI Stop(EFI_DRIVER_BINDING_PROTOCOL* This, EFI_HANDLE Controller, size_t, EFI_HANDLE*) {
  const RaisedTpl Lock{TPL_CALLBACK};
  return Pointers().erase(Controller) != 0 ? CloseUsb(*This, Controller) : EFI_UNSUPPORTED;
}

}  // namespace

EFI_STATUS InstallUsbPointerDriver(EFI_HANDLE Image) {
  static EFI_DRIVER_BINDING_PROTOCOL Binding;
  Binding = {Supported, Start, Stop, DriverVersion, Image, Image};
  return InstallProtocol(Image, Binding);
}

}  // namespace Board
