/*
 * Serves file sections from memory through the firmware volume protocol. Mount fills Files from a
 * host folder, sets the read functions and installs the protocol. Those functions ignore the
 * instance they are called on and look in Volume() each time, so a change to Files shows at the
 * next read, and Volume() is the instance to mount.
 */
#include "tests/host/devices/firmware_volume.h"

#include <cstdio>
#include <filesystem>
#include <set>

#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/protocol.h"
#include "tests/host/core/services.h"
#include "tests/host/machine.h"

namespace Host {
namespace {

using Self = EFI_FIRMWARE_VOLUME2_PROTOCOL;

EFI_STATUS Deliver(ByteSpan Data, void** Buffer, size_t* Size) {
  // Decided before Size is overwritten with the data's length. A null buffer always fits, as one
  // is then allocated for the caller.
  const bool Fits = !*Buffer || *Size >= Data.size();
  *Size = Data.size();
  if (!Fits) return EFI_BUFFER_TOO_SMALL;
  if (!*Buffer && !(*Buffer = AllocateZeroPool(Data.size()))) return EFI_OUT_OF_RESOURCES;
  std::ranges::copy(Data, static_cast<uint8_t*>(*Buffer));
  return EFI_SUCCESS;
}

EFI_STATUS EFIAPI ReadOneSection(Self*, const EFI_GUID* Name, EFI_SECTION_TYPE Type, size_t Instance, void** Buffer,
                                 size_t* Size, uint32_t* Authentication) {
  const auto File = Volume().Files.find(*Name);
  if (File == Volume().Files.end()) return EFI_NOT_FOUND;
  *Authentication = 0;
  for (const auto& Section : File->second) {
    // Only sections of the wanted type are counted down. For instance 1, the first match lowers
    // the count to 0 and the second is delivered.
    if (Section.Type == Type && Instance-- == 0) return Deliver(Section.Data, Buffer, Size);
  }
  return EFI_NOT_FOUND;
}

EFI_STATUS EFIAPI DescribeFile(Self*, const EFI_GUID* Name, void** Buffer, size_t* Size, EFI_FV_FILETYPE* Type,
                               uint32_t*, uint32_t*) {
  if (!Volume().Files.contains(*Name)) return EFI_NOT_FOUND;
  *Size = 0;
  *Type = EFI_FV_FILETYPE_FREEFORM;
  // Without a buffer the call just asks whether the file exists; whole files cannot be read.
  return Buffer ? EFI_UNSUPPORTED : EFI_SUCCESS;
}

}  // namespace

// The folder has a sub-folder for each file, with its sections as NUMBER.TYPE.
void FirmwareVolume::Mount(const std::string& Folder) {
  using std::filesystem::directory_iterator;
  // With an error code given, a missing folder yields no files instead of an exception.
  std::error_code Absent;
  for (const auto& File : directory_iterator{Folder, Absent}) {
    // Directory order is not fixed, so the set sorts the names as text to keep section order
    // repeatable.
    for (const std::filesystem::path& Name :
         std::set<std::filesystem::path>{directory_iterator{File}, directory_iterator{}}) {
      // The extension is a hexadecimal type: "0.19" gives 0x19.
      const auto Type = static_cast<EFI_SECTION_TYPE>(std::stoul(Name.extension().string().substr(1), nullptr, 16));
      Files[ParseGuid(File.path().filename())].push_back({Type, ReadHostFile(Name)});
    }
  }
  ReadFile = DescribeFile;
  ReadSection = ReadOneSection;
  mPath = MakeDevicePath(PathKind::FirmwareVolume, AsBytes("5D1E9A70-42C3-4B86-9F17-0C6A83E2D4B5"_guid));
  InstallProtocol(Handle, mPath.front(), EFI_DEVICE_PATH_PROTOCOL::Guid);
  InstallProtocol<Self>(Handle, *this);
}

FirmwareVolume& Volume() { return Instance<FirmwareVolume>(); }

EFI_GUID ParseGuid(const std::string& Text) {
  EFI_GUID Guid{};
  uint8_t* Tail = Guid.Data4.data();
  const int Fields =
      std::sscanf(Text.c_str(), "%8x-%4hx-%4hx-%2hhx%2hhx-%2hhx%2hhx%2hhx%2hhx%2hhx%2hhx", &Guid.Data1, &Guid.Data2,
                  &Guid.Data3, Tail, Tail + 1, Tail + 2, Tail + 3, Tail + 4, Tail + 5, Tail + 6, Tail + 7);
  // Three numbers and eight single bytes make eleven fields.
  if (Fields != 11) Misuse("malformed GUID");
  return Guid;
}

}  // namespace Host
