// Somebody else's form, as a driver that publishes it on demand and as an application that shows it with SendForm.
#include <utility>

#include "platform/hardware/hardware.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/event.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"
#include "tests/guest/stores.h"

namespace {

// The serial port's scratch register, which the test writes: not zero while the form is to be there.
constexpr uint16_t SwitchPort = 0x3FF;

EFI_HANDLE gOwner;
EFI_HII_HANDLE gForms;
Bytes gPath;
Event gSwitchTimer;

EFI_STRING_ID AddText(const char16_t* Text) {
  auto* Strings = LocateProtocol<EFI_HII_STRING_PROTOCOL>();
  EFI_STRING_ID Id = 0;
  Strings->NewString(Strings, gForms, &Id, "en-US", nullptr, Text, nullptr);
  return Id;
}

void ShowDialogs() {
  auto* Post = LocateProtocol<POST_MANAGER_PROTOCOL>();
  uint8_t Answer = 0;
  Post->ShowPostMessageBox(u"Guest", u"Shall the guest go on?", MessageBoxType::YesNo, &Answer);

  POPUP_MENU_ITEM Items[] = {{.StringId = AddText(u"Apples")}, {.StringId = AddText(u"Pears")}};
  uint16_t Choice = 0;
  Post->ShowPostPopupMenu(gForms, AddText(u"Fruit"), AddText(u"Pick one."), Items, std::size(Items), &Choice);

  void* Box = nullptr;
  Post->ShowPostProgressBox(ProgressBoxAction::Open, u"Guest", u"Picking", nullptr, 0, &Box, nullptr);
  Post->ShowPostProgressBox(ProgressBoxAction::Update, u"Guest", u"Picking", nullptr, 42, &Box, nullptr);
  // The text-mode update takes a key that comes while it draws, so the test must type only after it.
  Trace("guest: waiting for a key");
  for (EFI_INPUT_KEY Key; EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &Key));) Hardware::Pause();
  Post->ShowPostProgressBox(ProgressBoxAction::Close, nullptr, nullptr, nullptr, 0, &Box, nullptr);
  Trace("guest: answer %d, choice %d", Answer, Choice);
}

// As the submenu opens: what goes in is asked with the post manager's list.
EFI_STATUS FillBasket() {
  auto* Post = LocateProtocol<POST_MANAGER_PROTOCOL>();
  POPUP_MENU_ITEM Items[] = {{.StringId = AddText(u"Apples")}, {.StringId = AddText(u"Pears")}};
  uint16_t Choice = 0;
  const EFI_STATUS Status =
      Post->ShowPostPopupMenu(gForms, AddText(u"Basket"), AddText(u"What goes in?"), Items, std::size(Items), &Choice);
  Trace("guest: basket %r %d", Status, Choice);
  return Status;
}

// The text-mode operation as the post manager offered it at first, before setup put its own dialog there.
PostOperation::PopupMenu* gTextPopupMenu = nullptr;
Event gPostManagerArrival;

void EFIAPI KeepTextPopupMenu(EFI_EVENT, void*) {
  auto* Post = LocateProtocol<POST_MANAGER_PROTOCOL>();
  if (!Post || gTextPopupMenu) return;
  gTextPopupMenu = Post->ShowPostPopupMenu;
  gPostManagerArrival.CloseEventAndNull();
}

void ShowTextMenu() {
  if (!gTextPopupMenu) return Trace("guest: no text menu");
  POPUP_MENU_ITEM Items[] = {{.StringId = AddText(u"Leeks")}, {.StringId = AddText(u"Beans")}};
  uint16_t Choice = 0;
  const EFI_STATUS Status =
      gTextPopupMenu(gForms, AddText(u"Vegetables"), AddText(u"Pick one."), Items, std::size(Items), &Choice);
  Trace("guest: text menu %r %d", Status, Choice);
}

// As a driver's own popup does it: text on the console until a key, and the cursor put back.
void WriteOnConsole() {
  auto* Console = gST->ConOut;
  const int32_t Column = Console->Mode->CursorColumn;
  const int32_t Row = Console->Mode->CursorRow;
  Console->SetCursorPosition(Console, 30, 12);
  Console->OutputString(Console, u"Invalid IP address!");
  Trace("guest: text written");
  for (EFI_INPUT_KEY Key; EFI_ERROR(gST->ConIn->ReadKeyStroke(gST->ConIn, &Key));) Hardware::Pause();
  Console->SetCursorPosition(Console, Column, Row);
}

void SendOwnForm() {
  auto* Browser = LocateProtocol<EFI_FORM_BROWSER2_PROTOCOL>();
  Trace("guest: SendForm: %r", Browser->SendForm(Browser, &gForms, 1, nullptr, 0, nullptr, nullptr));
}

EFI_STATUS EFIAPI OnQuestion(EFI_HII_CONFIG_ACCESS_PROTOCOL*, EFI_BROWSER_ACTION Action, uint16_t Question, uint8_t,
                             EFI_IFR_TYPE_VALUE*, EFI_BROWSER_ACTION_REQUEST*) {
  if (Action != EFI_BROWSER_ACTION_CHANGING) return EFI_UNSUPPORTED;
  switch (Question) {
    case Guest::QuestionId::ShowDialogs: ShowDialogs(); break;
    case Guest::QuestionId::TextMenu: ShowTextMenu(); break;
    case Guest::QuestionId::WriteText: WriteOnConsole(); break;
    case Guest::QuestionId::Basket: return FillBasket();
    default: SendOwnForm();
  }
  return EFI_SUCCESS;
}

// The form has no store, so nothing asks for its configuration.
EFI_HII_CONFIG_ACCESS_PROTOCOL gConfigAccess{nullptr, nullptr, OnQuestion};

void InstallOwner() {
  gPath = MakeDevicePath(PathKind::HardwareVendor, AsBytes(Guest::FormSetGuid));
  InstallProtocol(gOwner, *reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL*>(gPath.data()));
  InstallProtocol(gOwner, gConfigAccess);
}

void SetPublished(bool Published) {
  if (Published == (gForms != nullptr)) return;
  auto* Database = LocateProtocol<EFI_HII_DATABASE_PROTOCOL>();
  if (Published) {
    auto* Packages = HandleProtocol<EFI_HII_PACKAGE_LIST_HEADER>(gImageHandle, EFI_HII_PACKAGE_LIST_PROTOCOL_GUID);
    Database->NewPackageList(Database, Packages, gOwner, &gForms);
  } else {
    Database->RemovePackageList(Database, std::exchange(gForms, nullptr));
  }
}

void EFIAPI FollowSwitch(EFI_EVENT, void*) { SetPublished(Hardware::ReadPort8(SwitchPort) != 0); }

}  // namespace

EFI_STATUS GuestDriverMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  constexpr uint64_t TenthOfASecond = 1'000'000;
  InstallOwner();
  gSwitchTimer = Event::CreateTimerEvent(TimerPeriodic, TenthOfASecond, FollowSwitch);
  gPostManagerArrival = Event::OnProtocol(POST_MANAGER_PROTOCOL::Guid, KeepTextPopupMenu);
  KeepTextPopupMenu(nullptr, nullptr);
  return EFI_SUCCESS;
}

EFI_STATUS GuestApplicationMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  InstallOwner();
  SetPublished(true);
  SendOwnForm();
  ShowDialogs();
  Hardware::Halt();
}
