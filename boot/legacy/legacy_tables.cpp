#include "boot/legacy/legacy_tables.h"

#include <algorithm>
#include <utility>

#include "boot/variables.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/boot/legacy_region_copy.h"
#include "platform/protocols/setup_stores.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/system/acpi.h"

namespace {

constexpr NvramVariable SkipCopyVariable{u"Exitflag", LEGACY_REGION_COPY_PROTOCOL::Guid};
constexpr size_t ScanAlignment = 16;
constexpr size_t RsdpSize = 36;
// Where a copy can lie: the BIOS area that WritableLegacyRegion opens.
constexpr uint64_t LegacyRegionStart = 0xE0000;
constexpr uint64_t LegacyRegionEnd = 0x100000;
constexpr size_t SmbiosEntryPointSize = 31;
constexpr char UefiBootSignature[] = "IFE$";

LEGACY_REGION_COPY gRsdpCopy{};

/// Makes the BIOS area, which is normally shadowed read-only, writable for a scope.
class WritableLegacyRegion {
 public:
  WritableLegacyRegion() { SwapMemoryTypes(); }
  ~WritableLegacyRegion() { SwapMemoryTypes(); }

 private:
  static constexpr uint32_t SystemConfiguration = 0xC0010010;
  static constexpr uint64_t FixedRangeDramAccess = 1 << 18 | 1 << 19;
  static constexpr uint32_t FixedRangeRegisters[] = {0x26E, 0x26F, 0x26C, 0x26D};  // E0000 to FFFFF.
  static constexpr uint64_t ReadAndWriteDram = 0x1818181818181818;

  void SwapMemoryTypes() {
    const uint64_t Configuration = Hardware::ReadMsr(SystemConfiguration);
    Hardware::WriteMsr(SystemConfiguration, Configuration | FixedRangeDramAccess);
    for (size_t Index = 0; Index < mOtherTypes.size(); ++Index) {
      const uint32_t Register = FixedRangeRegisters[Index];
      Hardware::WriteMsr(Register, std::exchange(mOtherTypes[Index], Hardware::ReadMsr(Register)));
    }
    Hardware::WriteMsr(SystemConfiguration, Configuration);
  }

  std::array<uint64_t, 4> mOtherTypes{ReadAndWriteDram, ReadAndWriteDram, ReadAndWriteDram, ReadAndWriteDram};
};

}  // namespace

void PublishLegacyTables() {
  const void* Rsdp = FindConfigurationTable(ACPI_20_TABLE_GUID);
  if (!Rsdp) Rsdp = FindConfigurationTable(ACPI_10_TABLE_GUID);
  const auto* Region = LocateProtocol<LEGACY_REGION_COPY_PROTOCOL>();
  if (!Rsdp || !Region || SkipCopyVariable.Read()) return;

  Region->Copy(Rsdp, ScanAlignment, RsdpSize, &gRsdpCopy);
  Region->Copy(UefiBootSignature, ScanAlignment, sizeof UefiBootSignature, nullptr);
  if (const void* Smbios = FindConfigurationTable(SMBIOS_ENTRY_POINT_GUID))
    Region->Copy(Smbios, ScanAlignment, SmbiosEntryPointSize, nullptr);
}

void ClearLegacyRsdpCopy() {
  // The record comes from the board's driver; nothing is cleared beyond the copy that was asked for.
  const uint64_t Size = std::min<uint64_t>(gRsdpCopy.Size, RsdpSize);
  if (gRsdpCopy.Address < LegacyRegionStart || gRsdpCopy.Address > LegacyRegionEnd - Size) return;
  const auto Setup = ReadStore<SetupStore>();
  if (!Setup || Setup->CsmLaunch != CsmMode::Enabled) return;

  const WritableLegacyRegion Writable;
  for (uint64_t Offset = 0; Offset < Size; ++Offset) Hardware::WriteMmio8(gRsdpCopy.Address + Offset, 0);
  gRsdpCopy = {};
}
