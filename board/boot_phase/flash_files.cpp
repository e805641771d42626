#include "board/boot_phase/flash_files.h"

#include <array>
#include <bit>

#include "board/boot_phase/packed_runs.h"
#include "board/flash/code_flash.h"
#include "platform/hardware/hardware.h"
#include "platform/uefi/services.h"
#include "platform/uefi/trace.h"

namespace Board {
namespace {

struct DXE_SERVICES {
  static constexpr EFI_GUID Guid = "05AD34BA-6F02-4214-952E-4DA0398E2BB9"_guid;
  EFI_TABLE_HEADER Hdr;
  void* MemoryAndIoSpaceServices[13];
  void* DispatcherServices[3];
  EFI_STATUS(EFIAPI* ProcessFirmwareVolume)(const void* Volume, size_t Size, EFI_HANDLE* Handle);
};

// The image packer names the raw files whose data are those volumes.
constexpr EFI_GUID OnDemandVolumeGuid = "6F3B2C1D-8E4A-4B57-9C60-D1E2F3A4B5C6"_guid;
constexpr EFI_GUID PackedDriversGuid = "2C7E4B19-5D3A-4F86-8B21-E09A6C5D7F34"_guid;
// More than the code flash holds.
constexpr size_t PackedDriversLimit = size_t{16} << 20;

constexpr uint32_t VolumeSignature = 0x4856465F;  // "_FVH"
constexpr size_t VolumeLengthOffset = 32, SignatureOffset = 40, HeaderLengthOffset = 48;
// A file header: its name, a word of checksums, type and attributes, and a word of size and state.
constexpr size_t FileHeaderSize = 24, FileTypeWordOffset = 16, FileSizeOffset = 20, FileAlignment = 8;
constexpr uint8_t RawFileType = 0x01;

uint64_t ReadMmio64(uint64_t Address) {
  return Hardware::ReadMmio32(Address) | uint64_t{Hardware::ReadMmio32(Address + 4)} << 32;
}

EFI_GUID ReadGuid(uint64_t Address) {
  std::array<uint32_t, sizeof(EFI_GUID) / sizeof(uint32_t)> Words;
  for (size_t Word = 0; Word < Words.size(); ++Word) Words[Word] = Hardware::ReadMmio32(Address + 4 * Word);
  return std::bit_cast<EFI_GUID>(Words);
}

struct Span {
  uint64_t Address = 0;
  size_t Size = 0;
};

// The data of the flash volume's raw file of that name, found by walking the file headers.
Span FindRawFile(const EFI_GUID& Name) {
  constexpr uint64_t Volume = CodeFlash::Base;
  if (Hardware::ReadMmio32(Volume + SignatureOffset) != VolumeSignature) return {};
  const uint64_t End = Volume + ReadMmio64(Volume + VolumeLengthOffset);
  uint64_t File = Volume + (Hardware::ReadMmio32(Volume + HeaderLengthOffset) & 0xFFFF);
  while (File + FileHeaderSize <= End) {
    const uint8_t Type = Hardware::ReadMmio32(File + FileTypeWordOffset) >> 16 & 0xFF;
    const size_t Size = Hardware::ReadMmio32(File + FileSizeOffset) & 0xFFFFFF;
    if (Size < FileHeaderSize || Size == 0xFFFFFF || File + Size > End) return {};
    if (Type == RawFileType && ReadGuid(File) == Name) {
      return {File + FileHeaderSize, Size - FileHeaderSize};
    }
    File = (File + Size + FileAlignment - 1) & ~uint64_t{FileAlignment - 1};
  }
  return {};
}

}  // namespace

void PublishOnDemandFiles() {
  auto* Services = static_cast<DXE_SERVICES*>(FindConfigurationTable(DXE_SERVICES::Guid));
  if (!Services) return;
  EFI_HANDLE Handle = nullptr;
  if (const Span Volume = FindRawFile(OnDemandVolumeGuid); Volume.Size) {
    const EFI_STATUS Status =
        Services->ProcessFirmwareVolume(reinterpret_cast<const void*>(Volume.Address), Volume.Size, &Handle);
    if (EFI_ERROR(Status)) Trace("board: the files that setup unpacks itself are missing: %r", Status);
  }
  const Span Packed = FindRawFile(PackedDriversGuid);
  if (!Packed.Size) return;
  // The dispatcher reads the drivers from this copy for as long as the firmware runs.
  static std::optional<std::vector<uint8_t>> gDrivers;
  gDrivers = UnpackRuns({reinterpret_cast<const uint8_t*>(Packed.Address), Packed.Size}, PackedDriversLimit);
  const EFI_STATUS Status =
      gDrivers ? Services->ProcessFirmwareVolume(gDrivers->data(), gDrivers->size(), &Handle) : EFI_VOLUME_CORRUPTED;
  if (EFI_ERROR(Status)) Trace("board: the drivers packed beside the platform's are missing: %r", Status);
}

}  // namespace Board
