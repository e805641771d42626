// Does what a board's early phase does after a capsule reset or a failed start: sets the boot mode that the variable
// "TestBootMode" names, and describes the capsule that QEMU has put into memory.
#include "platform/uefi/services.h"
#include "platform/uefi/system/hob.h"
#include "platform/uefi/variable.h"

namespace {

struct Request {
  uint64_t BootMode;
  uint64_t CapsuleAddress;
  uint64_t CapsuleSize;
};

Bytes gHobList;

}  // namespace

EFI_STATUS TestMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  constexpr NvramVariable Variable{u"TestBootMode", "7E57B007-0000-4000-8000-000000000008"_guid};
  const auto Wanted = Variable.ReadValue<Request>();
  if (!Wanted) return EFI_NOT_FOUND;
  Variable.Delete();

  // The new list is the old one with the capsule's block at its end.
  const auto* Start = static_cast<const uint8_t*>(FindConfigurationTable(EFI_HOB_LIST_GUID));
  const uint8_t* End = Start;
  while (reinterpret_cast<const EFI_HOB_GENERIC_HEADER*>(End)->Type != HobType::End)
    End += reinterpret_cast<const EFI_HOB_GENERIC_HEADER*>(End)->Length;
  ByteWriter List;
  List.Append({Start, End});
  List.Write(EFI_HOB_UEFI_CAPSULE{
      {HobType::Capsule, sizeof(EFI_HOB_UEFI_CAPSULE)}, Wanted->CapsuleAddress, Wanted->CapsuleSize});
  gHobList = List.Write(EFI_HOB_GENERIC_HEADER{HobType::End, sizeof(EFI_HOB_GENERIC_HEADER)}).Take();
  WriteAt(gHobList, offsetof(EFI_HOB_HANDOFF_INFO_TABLE, BootMode), static_cast<EFI_BOOT_MODE>(Wanted->BootMode));
  return gBS->InstallConfigurationTable(&EFI_HOB_LIST_GUID, gHobList.data());
}
