#include "gui/pages/files/volumes.h"

#include <algorithm>
#include <charconv>

#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/formats/device_path.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"

namespace {

constexpr unsigned MebibyteShift = 20;
constexpr size_t LargestFile = size_t{128} << MebibyteShift;

bool IsUsbVolume(EFI_HANDLE Handle) {
  bool OnUsb = false;
  for (const DevicePathNode& Node : DevicePathNodes(DevicePathOf(Handle))) {
    if (Node.Kind == PathKind::CdRom) return false;
    if (Node.Kind == PathKind::Usb) {
      OnUsb = true;
    } else if (Node.Type() == PathType::Messaging) {
      break;
    }
  }
  return OnUsb;
}

std::u16string VolumeName(size_t Number) { return Format(u"fs%d:\\", Number); }

}  // namespace

std::vector<VOLUME> VOLUME_LIST::UsbVolumes() const {
  std::vector<VOLUME> Usb;
  std::ranges::copy_if(Volumes, std::back_inserter(Usb), &VOLUME::IsUsb);
  return Usb;
}

VOLUME_LIST BuildVolumeList() {
  VOLUME_LIST List;
  size_t UsbCount = 0;
  for (EFI_HANDLE Handle : LocateHandles<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>()) {
    const std::u16string Name = VolumeName(List.Volumes.size());
    const File Root = File::OpenVolume(Handle);
    VOLUME Volume{
        .Handle = Handle, .IsUsb = Root && IsUsbVolume(Handle), .Name = Name, .Label = Name, .UsbLabel = Name};
    if (const auto Size = Root.VolumeSize()) {
      Volume.Label = Format(u"%s [%d MB]", Name, *Size >> MebibyteShift);
      Volume.UsbLabel = Format(u"%s [USB %d MB]", VolumeName(UsbCount), *Size >> MebibyteShift);
    }
    UsbCount += Volume.IsUsb;
    List.Volumes.push_back(std::move(Volume));
  }
  return List;
}

std::optional<size_t> ParseVolumeNumber(std::u16string_view Path) {
  constexpr std::u16string_view Prefix = u"fs";
  if (!Path.starts_with(Prefix)) return std::nullopt;
  const std::string Rest = Narrow(Path.substr(Prefix.size()));
  size_t Number = 0;
  const auto [End, Error] = std::from_chars(Rest.data(), Rest.data() + Rest.size(), Number);
  return Error == std::errc{} && *End == ':' ? std::optional{Number} : std::nullopt;
}

File OpenVolumeFile(const VOLUME_LIST& List, std::u16string_view Path, uint64_t Mode) {
  const auto Number = ParseVolumeNumber(Path);
  const size_t Root = Path.find(u'\\');
  if (!Number || *Number >= List.Volumes.size() || Root == std::u16string_view::npos) return {};
  return File::OpenVolume(List.Volumes[*Number].Handle).Open(std::u16string{Path.substr(Root)}, Mode);
}

PoolBuffer ReadWholeFile(File& Source) { return Source.ReadAll(LargestFile).value_or(PoolBuffer{}); }

EFI_STATUS WriteWholeFile(File& Target, ByteSpan Data) { return Target.Replace(Data); }

std::optional<FILE_LIST> ListDirectory(const VOLUME_LIST& List, std::u16string_view Path, std::u16string_view Filter,
                                       std::u16string_view OtherFilter) {
  // A FAT driver may refuse a folder's name with the closing backslash.
  if (Path.ends_with(u'\\') && Path.find(u'\\') + 1 < Path.size()) Path.remove_suffix(1);
  File Folder = OpenVolumeFile(List, Path);
  const auto About = Folder.Info();
  if (!About || !About->IsDirectory()) return std::nullopt;

  FILE_LIST Entries;
  while (const auto Entry = Folder.NextEntry()) {
    const auto Contains = [&](std::u16string_view Text) { return Entry->Name.find(Text) != std::u16string::npos; };
    if (Entry->Name == u"." || !(Entry->IsDirectory() || Contains(Filter) || Contains(OtherFilter))) continue;
    Entries.push_back(
        {Entry->Name, Entry->IsDirectory(), Entry->IsDirectory() ? 0 : Entry->Size(), Entry->Head.ModificationTime});
  }
  return Entries;
}

std::u16string EnterDirectory(std::u16string_view Folder, std::u16string_view EntryName) {
  if (EntryName != ParentDirectory) return Format(u"%s%s\\", Folder, EntryName);
  const size_t Cut = Folder.substr(0, Folder.size() - 1).rfind(u'\\');
  return std::u16string{Cut == std::u16string_view::npos ? Folder : Folder.substr(0, Cut + 1)};
}

std::u16string FormatFileEntry(const FILE_ENTRY& Entry) {
  const EFI_TIME& At = Entry.Time;
  const std::u16string Time = Format(u"%02d/%02d/%d %02d:%02d", At.Month, At.Day, At.Year, At.Hour, At.Minute);
  if (Entry.IsDirectory) return Format(u"%s          %s        %s", Time, u"<DIR>", Entry.Name);
  return Format(u"%s     %10d        %s", Time, static_cast<uint32_t>(Entry.Size), Entry.Name);
}
