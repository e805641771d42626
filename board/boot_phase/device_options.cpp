#include "board/boot_phase/device_options.h"

#include <algorithm>

#include "board/boot_phase/devices.h"
#include "board/boot_phase/option_variables.h"
#include "platform/uefi/devices/file.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"

namespace Board {
namespace {

// Ours are listed here rather than marked in their optional data, which a loader would take for its command line.
constexpr NvramVariable OwnOptionsVariable{u"DeviceBootOptions", "3A5C8E17-B942-4D60-A1F3-7E28C4D09B55"_guid,
                                           VariableAccess::Stored};

struct OwnOption {
  uint16_t Number;
  uint16_t Padding;
  uint32_t PathCrc;  // Tells when an operating system has reused the number.
};
static_assert(sizeof(OwnOption) == 8);

uint32_t Crc32(ByteSpan Data) {
  uint32_t Crc = 0;
  gBS->CalculateCrc32(Data.data(), Data.size(), &Crc);
  return Crc;
}

std::vector<LoadOption> FindBootableVolumes() {
  std::vector<LoadOption> Options;
  for (EFI_HANDLE Volume : LocateHandles<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>()) {
    const File Root = File::OpenVolume(Volume);
    if (DevicePathOf(Volume).empty() || !Root.Open(REMOVABLE_MEDIA_FILE)) continue;
    const Bytes Path = MakeFileDevicePath(Volume, REMOVABLE_MEDIA_FILE);
    std::u16string Name{NameDriveKind(Path)};
    if (const auto Label = Root.VolumeLabel(); Label && !Label->empty()) Name += u": " + *Label;
    Options.push_back({LOAD_OPTION_ACTIVE, Name, Path, {}});
  }
  return Options;
}

uint16_t FreeNumber(const std::vector<uint16_t>& Order) {
  const auto Next = NvramVariable{u"BootNext", EFI_GLOBAL_VARIABLE}.ReadValue<uint16_t>();
  uint16_t Number = 0;
  while (Number == Next || std::ranges::count(Order, Number) != 0 || BootVariables.Exists(Number)) ++Number;
  return Number;
}

// Takes the volume that an option of ours boots off the list; false when there is none.
bool Claim(std::vector<LoadOption>& Volumes, uint16_t Number, LoadOption Option) {
  const auto Volume = std::ranges::find(Volumes, Option.DevicePath, &LoadOption::DevicePath);
  if (Volume == Volumes.end()) return false;
  if (Option.Description != Volume->Description) {
    Option.Description = Volume->Description;
    BootVariables.Write(Number, Option);
  }
  Volumes.erase(Volume);
  return true;
}

}  // namespace

EFI_STATUS UpdateDeviceBootOptions() {
  EFI_STATUS Result = EFI_SUCCESS;
  std::vector<LoadOption> NewVolumes = FindBootableVolumes();
  const std::vector<uint16_t> OldOrder = BootVariables.ReadOrder();
  std::vector<uint16_t> Order = OldOrder;
  std::vector<OwnOption> Kept;

  for (const OwnOption& Own : ReadArray<OwnOption>(OwnOptionsVariable.Read().value_or(Bytes{}))) {
    const auto Option = BootVariables.Read(Own.Number);
    if (!Option || Crc32(Option->DevicePath) != Own.PathCrc) continue;
    // A drive on a device that waits is not seen, and may well be there.
    if (Claim(NewVolumes, Own.Number, *Option) || MayBeWaiting(Option->DevicePath)) {
      Kept.push_back(Own);
    } else {
      BootVariables.Delete(Own.Number);
      std::erase(Order, Own.Number);
      Trace("board: removed %s", BootVariables.Name(Own.Number));
    }
  }

  for (const LoadOption& Volume : NewVolumes) {
    const uint16_t Number = FreeNumber(Order);
    if (const EFI_STATUS Status = BootVariables.Write(Number, Volume); EFI_ERROR(Status)) {
      Trace("board: cannot add an option for %s: %r", Volume.Description, Status);
      Result = Status;
      continue;
    }
    Kept.push_back({Number, 0, Crc32(Volume.DevicePath)});
    Order.push_back(Number);
    Trace("board: added %s, %s", BootVariables.Name(Number), Volume.Description);
  }

  OwnOptionsVariable.Write(ElementBytes(Kept));
  if (Order != OldOrder) BootVariables.Order.Write(ElementBytes(Order));
  return Result;
}

}  // namespace Board
