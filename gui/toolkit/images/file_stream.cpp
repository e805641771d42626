#include "gui/toolkit/images/file_stream.h"

#include <algorithm>

#include "platform/gfx/text.h"
#include "platform/uefi/devices/file.h"
#include "platform/uefi/image.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"

namespace {

class BuiltInFile final : public FILE_STREAM {
 public:
  explicit BuiltInFile(ByteSpan Data) : FILE_STREAM(Data.size()), mData(Data) {}

 private:
  bool ReadAt(size_t Position, std::span<uint8_t> Buffer) override {
    std::ranges::copy(mData.subspan(Position, Buffer.size()), Buffer.begin());
    return true;
  }

  const ByteSpan mData;
};

class DeviceFile final : public FILE_STREAM {
 public:
  DeviceFile(File Opened, size_t Size) : FILE_STREAM(Size), mFile(std::move(Opened)) {}

 private:
  bool ReadAt(size_t Position, std::span<uint8_t> Buffer) override {
    return mFile.Seek(Position) == EFI_SUCCESS && mFile.Read(Buffer) == Buffer.size();
  }

  File mFile;
};

// Removes a prefix, given in lower case, that the text has in any case.
bool TakePrefix(std::string_view& Text, std::string_view Prefix) {
  const auto Lower = [](char Letter) { return Letter >= 'A' && Letter <= 'Z' ? Letter - 'A' + 'a' : Letter; };
  if (!std::ranges::equal(Text.substr(0, Prefix.size()), Prefix, {}, Lower)) return false;
  Text.remove_prefix(Prefix.size());
  return true;
}

// Removes "fsN:\" from the front of a path and gives N.
std::optional<size_t> TakeVolumeNumber(std::string_view& Path) {
  std::string_view Rest = Path;
  if (!TakePrefix(Rest, "fs")) return std::nullopt;
  std::optional<size_t> Number;
  for (; !Rest.empty() && Rest.front() >= '0' && Rest.front() <= '9' && Number < UINT32_MAX; Rest.remove_prefix(1)) {
    Number = Number.value_or(0) * 10 + (Rest.front() - '0');
  }
  if (!Number || !TakePrefix(Rest, ":\\") || Rest.empty()) return std::nullopt;
  Path = Rest;
  return Number;
}

std::unique_ptr<FILE_STREAM> OpenOnVolume(EFI_HANDLE Volume, std::string_view Path) {
  File Opened = File::OpenVolume(Volume).Open(Widen(Path));
  const auto Info = Opened.Info();
  if (!Info || Info->IsDirectory()) return nullptr;
  return std::make_unique<DeviceFile>(std::move(Opened), Info->Size());
}

std::unique_ptr<FILE_STREAM> OpenOnFileSystems(std::string_view Path) {
  std::vector<EFI_HANDLE> Volumes = LocateHandles<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>();
  if (const auto Number = TakeVolumeNumber(Path)) {
    if (*Number >= Volumes.size()) return nullptr;
    return OpenOnVolume(Volumes[*Number], Path);
  }
  if (const auto* Image = HandleProtocol<EFI_LOADED_IMAGE_PROTOCOL>(gImageHandle)) {
    const auto Own = std::ranges::find(Volumes, Image->DeviceHandle);
    if (Own != Volumes.end()) std::rotate(Volumes.begin(), Own, Own + 1);
  }
  for (const EFI_HANDLE Volume : Volumes) {
    if (auto Stream = OpenOnVolume(Volume, Path)) return Stream;
  }
  return nullptr;
}

}  // namespace

size_t FILE_STREAM::ReadFileStream(std::span<uint8_t> Buffer) {
  if (Buffer.size() > mSize - mPosition || !ReadAt(mPosition, Buffer)) return 0;
  mPosition += Buffer.size();
  return Buffer.size();
}

EFI_STATUS FILE_STREAM::SeekFileStream(uint64_t Offset, SeekOrigin Origin) {
  const size_t Base = Origin == SeekOrigin::Start ? 0 : Origin == SeekOrigin::Current ? mPosition : mSize;
  if (Offset > mSize - Base) return EFI_INVALID_PARAMETER;
  mPosition = Base + Offset;
  return EFI_SUCCESS;
}

std::unique_ptr<FILE_STREAM> OpenFileStream(std::string_view Name) {
  if (TakePrefix(Name, "file://")) return OpenOnFileSystems(Name);
  if (Name == BuiltInFontName) return std::make_unique<BuiltInFile>(Gfx::BuiltInFontFile());
  return nullptr;
}
