/*
 * Turns functions of a test into loadable images and answers the image boot services with them.
 * Define files a function under a number and returns the bytes of an image that names it. Load
 * finds those bytes in a buffer, firmware volume or file system, looks the number up again and
 * adds a record with a handle of its own. Start then runs the function from that record, and
 * Unload drops the record. The state sits in the one object behind Images(), so a function has to
 * be defined before its image can load.
 */
#include "tests/host/core/images.h"

#include <algorithm>

#include "platform/uefi/devices/file.h"
#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/formats/firmware_volume.h"
#include "platform/uefi/protocol.h"
#include "tests/host/core/services.h"
#include "tests/host/devices/firmware_volume.h"

namespace Host {
namespace {

constexpr uint32_t ImageSignature = 0x54534F48;  // "HOST"

struct ImageFile {
  EFI_HANDLE Device = nullptr;
  ByteSpan Path;
  PoolBuffer Contents;
};

ImageFile ReadImageFile(ByteSpan Path) {
  ImageFile Found;
  // When neither protocol is found along the path, Device ends up null and Contents empty, which
  // Load answers with EFI_NOT_FOUND.
  if ((Found.Device = LocateDevicePath(EFI_FIRMWARE_VOLUME2_PROTOCOL::Guid, Path, &Found.Path))) {
    // The file name is the GUID right behind the 4-byte node header. A path too short to hold one
    // leaves Contents empty.
    if (const auto Name = ReadAt<EFI_GUID>(Found.Path, sizeof(EFI_DEVICE_PATH_PROTOCOL))) {
      Found.Contents = ReadVolumeSection(Found.Device, *Name, EFI_SECTION_PE32);
    }
  } else if ((Found.Device = LocateDevicePath(EFI_SIMPLE_FILE_SYSTEM_PROTOCOL::Guid, Path, &Found.Path))) {
    File Opened = File::OpenVolume(Found.Device);
    // Each file path node is opened relative to the one before it, so a path may be split over
    // several nodes. A node of another kind leaves an empty File.
    for (const DevicePathNode& Node : DevicePathNodes(Found.Path)) {
      Opened = Node.Kind == PathKind::FilePath ? Opened.Open(ByteReader{Node.Payload()}.Utf16Z()) : File{};
    }
    Found.Contents = Opened.ReadAll(SIZE_MAX).value_or(PoolBuffer{});
  }
  return Found;
}

}  // namespace

Bytes ImageLoader::Define(Entry Code, EFI_STATUS LoadResult) {
  mDefinitions.push_back({std::move(Code), LoadResult});
  return ByteWriter{}.U32(ImageSignature).U32(static_cast<uint32_t>(mDefinitions.size() - 1)).Take();
}

ImageLoader::Loaded& ImageLoader::Add(EFI_HANDLE Device, Bytes FilePath) {
  // The record has to be in the list before its protocol is filled in, because FilePath points
  // into the record's own bytes. A list keeps its elements in place, so these pointers survive
  // later loads.
  Loaded& Image = mLoaded.emplace_back(Loaded{.FilePath = std::move(FilePath)});
  Image.Protocol = {.SystemTable = gST,
                    .DeviceHandle = Device,
                    .FilePath = AsDevicePath(Image.FilePath),
                    .ImageCodeType = EfiLoaderCode,
                    .ImageDataType = EfiLoaderData};
  InstallProtocol(Image.Handle, Image.Protocol);
  return Image;
}

EFI_HANDLE ImageLoader::NewImageHandle(EFI_HANDLE Device, const EFI_GUID& FileName) {
  return Add(Device, MakeDevicePath(PathKind::FirmwareFile, AsBytes(FileName))).Handle;
}

// The function is called directly and not stored, and the new handle stays in the list after it
// returns.
EFI_STATUS ImageLoader::StartDriver(const Entry& Code) { return Code(NewImageHandle(Volume().Handle, {}), gST); }

EFI_STATUS ImageLoader::Load(const EFI_DEVICE_PATH_PROTOCOL* Path, ByteSpan Source, EFI_HANDLE* Image) {
  const ImageFile Found =
      Source.empty() ? ReadImageFile(DevicePathBytes(Path)) : ImageFile{.Contents = PoolBuffer::Copy(Source)};
  if (!Found.Contents) return EFI_NOT_FOUND;
  ByteReader In{Found.Contents};
  const bool Recognised = In.U32() == ImageSignature;
  const size_t Index = In.U32();
  // With two definitions, numbers 0 and 1 pass and 2 is refused. Ok() catches contents too short
  // to hold both fields.
  if (!Recognised || !In.Ok() || Index >= mDefinitions.size()) return EFI_UNSUPPORTED;

  // An image that fails only the security check is loaded all the same, and its caller has to unload it.
  const auto& [Code, Result] = mDefinitions[Index];
  if (!EFI_ERROR(Result) || Result == EFI_SECURITY_VIOLATION) {
    Loaded& Added = Add(Found.Device, JoinDevicePaths(Found.Path, {}));
    // Without Code, Start answers EFI_SECURITY_VIOLATION for this handle.
    if (!EFI_ERROR(Result)) Added.Code = Code;
    *Image = Added.Handle;
  }
  return Result;
}

EFI_STATUS ImageLoader::Start(EFI_HANDLE Image) {
  const auto Found = std::ranges::find(mLoaded, Image, &Loaded::Handle);
  if (Found == mLoaded.end()) return EFI_INVALID_PARAMETER;
  // Taking the function out of the record first lets it unload its own image while it runs. It
  // also means that an image starts once; another Start needs another Load.
  const Entry Code = std::exchange(Found->Code, nullptr);
  return Code ? Code(Image, gST) : EFI_SECURITY_VIOLATION;
}

EFI_STATUS ImageLoader::Unload(EFI_HANDLE Image) {
  const auto Found = std::ranges::find(mLoaded, Image, &Loaded::Handle);
  if (Found == mLoaded.end()) return EFI_INVALID_PARAMETER;
  // The protocol is part of the record, so it has to be uninstalled before the record is erased.
  UninstallProtocol(Image, Found->Protocol);
  mLoaded.erase(Found);
  return EFI_SUCCESS;
}

ImageLoader& Images() { return Instance<ImageLoader>(); }

void AddImageServices(EFI_BOOT_SERVICES& Table) {
  Table.LoadImage = Service<[](BOOLEAN, EFI_HANDLE, const EFI_DEVICE_PATH_PROTOCOL* Path, const void* Source,
                               size_t Size, EFI_HANDLE* Image) {
    // A null Source counts as empty whatever Size says, which makes Load read from Path.
    return Images().Load(Path, {static_cast<const uint8_t*>(Source), Source ? Size : 0}, Image);
  }>;
  Table.StartImage = Service<[](EFI_HANDLE Image, size_t* ExitDataSize, char16_t** ExitData) {
    if (ExitDataSize) *ExitDataSize = 0;
    if (ExitData) *ExitData = nullptr;
    return Images().Start(Image);
  }>;
  Table.UnloadImage = Service<[](EFI_HANDLE Image) { return Images().Unload(Image); }>;
  Table.SetWatchdogTimer = Service<[](size_t Seconds, uint64_t, size_t, const char16_t*) {
    Images().WatchdogSeconds = Seconds;
    return EFI_SUCCESS;
  }>;
}

}  // namespace Host
