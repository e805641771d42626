// Makes the variable store slow, as one that reclaims its space on many writes is: each write takes a while longer.
#include "platform/uefi/services.h"
#include "platform/uefi/trace.h"

namespace {

constexpr size_t WriteDelayMicroseconds = 150'000;

decltype(EFI_RUNTIME_SERVICES::SetVariable) gStoreSetVariable = nullptr;

EFI_STATUS EFIAPI SetVariableSlowly(const char16_t* Name, const EFI_GUID* Guid, uint32_t Attributes, size_t Size,
                                    const void* Data) {
  gBS->Stall(WriteDelayMicroseconds);
  return gStoreSetVariable(Name, Guid, Attributes, Size, Data);
}

}  // namespace

EFI_STATUS TestMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  gStoreSetVariable = gRT->SetVariable;
  gRT->SetVariable = SetVariableSlowly;
  gRT->Hdr.Crc32 = 0;
  gBS->CalculateCrc32(gRT, gRT->Hdr.HeaderSize, &gRT->Hdr.Crc32);
  Trace("slow store: each write waits %u ms", WriteDelayMicroseconds / 1000);
  return EFI_SUCCESS;
}
