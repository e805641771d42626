// What an attacker would put into a capsule. It only leaves a mark.
#include "platform/uefi/services.h"
#include "platform/uefi/variable.h"

EFI_STATUS TestMain(EFI_HANDLE, EFI_SYSTEM_TABLE*) {
  return NvramVariable{u"CapsuleMarker", "7E57B007-0000-4000-8000-000000000008"_guid}.WriteValue(true);
}
