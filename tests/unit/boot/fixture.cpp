#include "tests/unit/boot/fixture.h"

#include <list>

#include "boot/options/boot_options.h"
#include "boot/variables.h"
#include "engine/startup/entry.h"
#include "engine/variables/cache.h"
#include "platform/protocols/boot/boot_events.h"
#include "platform/protocols/gui_pointer.h"
#include "platform/uefi/event.h"
#include "platform/uefi/text/print.h"
#include "tests/support/board.h"

std::vector<uint16_t> gLaunches;

namespace {

// Without a pointer the graphical setup returns at once, and then the machine halts.
void StopAtSetup() {
  for (const EFI_HANDLE Handle : LocateHandles<GUI_POINTER_PROTOCOL>())
    UninstallProtocol(Handle, *HandleProtocol<GUI_POINTER_PROTOCOL>(Handle));
  Event::OnProtocol(BootEvent::SetupLeft, Service<[](EFI_EVENT, void*) { Cpu().Halt(); }>).Release();
}

}  // namespace

void StartDriver(LogoMode Logo) {
  Host::StartBoard();
  EditStore<PasswordStore>([Logo](PasswordStore& Store) { Store.QuietBoot = Logo; });
  ASSERT_EQ(SetupEngineEntry(gImageHandle, gST), EFI_SUCCESS);
}

void StartPost(LogoMode Logo) {
  StartDriver(Logo);
  Host::AnnounceConsoles();
}

const std::optional<EFI_STATUS>& StartFlow(std::optional<uint16_t> TimeoutSeconds) {
  static std::optional<EFI_STATUS> Result;
  StopAtSetup();
  WriteVariableToStore(VarIndex::Timeout, AsBytes(TimeoutSeconds.value_or(0)));
  const VARIABLE_RECORD& Timeout = gVariableList[VarIndex::Timeout];
  if (!TimeoutSeconds) NvramVariable{Timeout.Name, Timeout.Guid}.Delete();
  Cpu().Start([] { Result = gPostManager.RunPostBootFlow(); });
  return Result;
}

bool RunUntilTrace(std::string_view Line, Host::Duration Limit) {
  return Cpu().RunUntil([Line] { return Host::Log().Contains(Line); }, Limit);
}

Bytes Loader(EFI_STATUS Result) {
  return Host::Images().Define([Result](EFI_HANDLE, EFI_SYSTEM_TABLE*) {
    gLaunches.push_back(BootCurrentVariable.ReadValue<uint16_t>().value_or(NoOption));
    gBS->Stall(100'000);
    return Result;
  });
}

Host::Drive& UsbDrive() {
  static Host::Drive& Drive = Host::Drive::AttachUsb();
  return Drive;
}

void WriteOption(uint16_t Number, Bytes Path, uint32_t Attributes, std::u16string Name) {
  Global(BootOptionVariableName(Number).c_str()).Write(EncodeLoadOption({Attributes, Name, Path, {}}));
}

void AddLoaderOption(uint16_t Number, uint32_t Attributes) {
  const std::u16string File = Format(u"\\%d.efi", Number);
  UsbDrive().Put(File, Loader());
  WriteOption(Number, MakeFileDevicePath(UsbDrive().Handle, File), Attributes, Format(u"Loader %d", Number));
  OptionOrder Order = ReadBootOrder();
  Order.push_back(Number);
  WriteBootOrder(Order);
}

const int& CountEvents(const EFI_GUID& Name) {
  static std::list<int> Counts;
  int& Count = Counts.emplace_back();
  Event::OnProtocol(Name, Service<[](EFI_EVENT, void* Counter) { ++*static_cast<int*>(Counter); }>, &Count).Release();
  return Count;
}

EFI_HANDLE AddDevice(const Bytes& Path) {
  static std::list<Bytes> Paths;
  EFI_HANDLE Handle = nullptr;
  InstallProtocol(Handle, Paths.emplace_back(Path).front(), EFI_DEVICE_PATH_PROTOCOL::Guid);
  return Handle;
}
