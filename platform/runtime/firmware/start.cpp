// Compiled once for each image, with IMAGE_ENTRY naming its entry function.
#include "platform/uefi/services.h"

using Constructor = void (*)();
extern "C" const Constructor __init_array_start[], __init_array_end[];

#ifdef IMAGE_ENTRY_NAMESPACE
namespace IMAGE_ENTRY_NAMESPACE {
EFI_STATUS IMAGE_ENTRY(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
}
using IMAGE_ENTRY_NAMESPACE::IMAGE_ENTRY;
#else
EFI_STATUS IMAGE_ENTRY(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable);
#endif

extern "C" EFI_STATUS EFIAPI ImageStart(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE* SystemTable) {
  if (!gST) {
    RememberSystemTable(ImageHandle, SystemTable);
    for (const Constructor Construct : std::span{+__init_array_start, +__init_array_end}) Construct();
  }
  return IMAGE_ENTRY(ImageHandle, SystemTable);
}
