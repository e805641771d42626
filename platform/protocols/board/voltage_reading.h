// One protocol per voltage that the tuning pages show beside their question. Each has this shape and a GUID of its
// own.
#pragma once

#include "platform/uefi/base.h"

struct VOLTAGE_READING_PROTOCOL {
  EFI_STATUS(EFIAPI* ReadMillivolts)(uint32_t* Millivolts);
};

namespace VoltageReading {
constexpr EFI_GUID Memory = "6895BF48-92A7-4AAE-BDC8-7E8B1231C4FF"_guid;
constexpr EFI_GUID CpuCore = "1A6C0F33-58E2-4B8F-9A41-0C7D5E2F6B10"_guid;
constexpr EFI_GUID Soc = "2B7D1044-69F3-4CA0-8B52-1D8E6F307C21"_guid;
constexpr EFI_GUID Chipset = "5EA04377-9C26-4FD3-9E85-40B19263AF54"_guid;
constexpr EFI_GUID Standby = "81D376AA-CF59-4206-91B8-73E4C596D287"_guid;
constexpr EFI_GUID Pll = "6FB15488-AD37-40E4-AF96-51C2A374B065"_guid;
constexpr EFI_GUID PllSecondary = "92E487BB-D06A-4317-A2C9-84F5D6A7E398"_guid;  // Of the processor's second die.
constexpr EFI_GUID MemoryTermination = "4D9F3266-8B15-4EC2-8D74-3FA081529E43"_guid;
constexpr EFI_GUID MemoryPump = "3C8E2155-7A04-4DB1-9C63-2E9F70418D32"_guid;
constexpr EFI_GUID MemoryPhy = "70C26599-BE48-41F5-80A7-62D3B485C176"_guid;
}  // namespace VoltageReading
