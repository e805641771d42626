/*
 * Serves a file system held in a sorted map from full path to node, next to a block device that
 * reads as zeros. Attach sets up a drive and installs its protocols; opening the volume gives an
 * OpenFile for the root, and further ones are opened from there. An OpenFile keeps a path, not a
 * node, and looks the node up on each use, so Put, Get and the file protocol work on the same
 * contents. The functions at the end build the device paths that drives are attached with.
 */
#include "tests/host/devices/drive.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <utility>

#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/protocol.h"
#include "tests/host/core/services.h"

namespace Host {
namespace {

constexpr uint32_t BlockSize = 512;

// Expects a path as Resolve makes it, with a backslash before each name: "\EFI\BOOT" gives "\EFI",
// and "\EFI" gives "". The root is its own parent.
std::u16string ParentOf(const std::u16string& Path) { return Path.substr(0, Path.empty() ? 0 : Path.rfind(u'\\')); }

// The path from the root that Name means inside Folder; nothing when it climbs above the root.
std::optional<std::u16string> Resolve(std::u16string Folder, std::u16string_view Name) {
  // A leading backslash starts again from the root. From "\EFI", the name "..\BOOT\." goes to "",
  // then "\BOOT", and the dot changes nothing.
  if (Name.starts_with(u'\\')) Folder.clear();
  while (!Name.empty()) {
    const std::u16string_view Step = Name.substr(0, Name.find(u'\\'));
    // The last step has no backslash behind it, so the extra one is capped at what is left of
    // Name. Empty steps from doubled or trailing backslashes are skipped below.
    Name.remove_prefix(std::min(Name.size(), Step.size() + 1));
    if (Step == u"..") {
      if (Folder.empty()) return std::nullopt;
      Folder = ParentOf(Folder);
    } else if (!Step.empty() && Step != u".") {
      Folder.append(u"\\").append(Step);
    }
  }
  return Folder;
}

EFI_STATUS Deliver(ByteSpan Record, size_t* Size, void* Buffer) {
  // Size always leaves with the full record length. A caller with 80 bytes for a record of 100
  // gets 100 back, an untouched buffer and the error, and can try again.
  if (std::exchange(*Size, Record.size()) < Record.size()) return EFI_BUFFER_TOO_SMALL;
  std::ranges::copy(Record, static_cast<uint8_t*>(Buffer));
  return EFI_SUCCESS;
}

}  // namespace

class Drive::OpenFile : public EFI_FILE_PROTOCOL {
 public:
  OpenFile(Drive& Owner, std::u16string Path, bool Writable)
      : mDrive{Owner}, mPath{std::move(Path)}, mWritable{Writable} {
    // The destructor takes this back, so OpenFiles counts the handles not yet closed, those of the
    // root included.
    ++mDrive.OpenFiles;
    Open = Service<[](Self* This, Self** Opened, const char16_t* Name, uint64_t Mode, uint64_t Attributes) {
      return Of(This).OpenChild(Opened, Name, Mode, Attributes);
    }>;
    Close = Service<[](Self* This) {
      delete &Of(This);
      return EFI_SUCCESS;
    }>;
    // The handle is closed even when nothing was deleted. The outcome is worked out first because
    // Close destroys the object that This points to.
    Delete = Service<[](Self* This) {
      const bool Deleted = Of(This).mWritable && Of(This).mDrive.mNodes.erase(Of(This).mPath) != 0;
      This->Close(This);
      return Deleted ? EFI_SUCCESS : EFI_WARN_DELETE_FAILURE;
    }>;
    Read = Service<[](Self* This, size_t* Size, void* Buffer) {
      return Of(This).Own().IsFolder ? Of(This).ReadEntry(Size, Buffer) : Of(This).ReadData(Size, Buffer);
    }>;
    Write = Service<[](Self* This, size_t* Size, const void* Buffer) { return Of(This).WriteData(Size, Buffer); }>;
    GetPosition = Service<[](Self* This, uint64_t* Position) {
      *Position = Of(This).mPosition;
      return EFI_SUCCESS;
    }>;
    SetPosition = Service<[](Self* This, uint64_t Position) {
      // The largest position stands for the end of the file, which makes appending possible
      // without knowing the size.
      Of(This).mPosition = Position == UINT64_MAX ? Of(This).Own().Contents.size() : Position;
      return EFI_SUCCESS;
    }>;
    GetInfo = Service<[](Self* This, const EFI_GUID* Type, size_t* Size, void* Buffer) {
      if (*Type == EFI_FILE_SYSTEM_INFO::Guid) return Deliver(Of(This).VolumeInfo(), Size, Buffer);
      if (*Type == EFI_FILE_SYSTEM_VOLUME_LABEL::Guid)
        return Deliver(ByteWriter{}.Utf16Z(Of(This).mDrive.Label).Take(), Size, Buffer);
      return *Type == EFI_FILE_INFO::Guid ? Deliver(Of(This).InfoOf(Of(This).mPath), Size, Buffer) : EFI_UNSUPPORTED;
    }>;
    SetInfo = Service<[](Self* This, const EFI_GUID*, size_t Size, const void* Buffer) {
      return Of(This).Change({static_cast<const uint8_t*>(Buffer), Size});
    }>;
    Flush = Service<[](Self* This) { return Of(This).mWritable ? EFI_SUCCESS : EFI_ACCESS_DENIED; }>;
  }
  ~OpenFile() { --mDrive.OpenFiles; }

 private:
  static OpenFile& Of(Self* This) { return *static_cast<OpenFile*>(This); }
  // Throws if the node is no longer in the map, so mPath has to follow a rename.
  Node& Own() { return mDrive.mNodes.at(mPath); }

  EFI_STATUS OpenChild(Self** Opened, std::u16string_view Name, uint64_t Mode, uint64_t Attributes) {
    const bool Writing = (Mode & EFI_FILE_MODE_WRITE) != 0;
    const auto Path = Resolve(mPath, Name);
    auto& Nodes = mDrive.mNodes;
    if (Writing && mDrive.WriteProtected) return EFI_WRITE_PROTECTED;
    // Folders on the way are not made here: the parent has to exist even with the create flag. As
    // the root is its own parent, opening it passes this test.
    if (!Path || !Nodes.contains(ParentOf(*Path))) return EFI_NOT_FOUND;
    if (!Nodes.contains(*Path) && !(Mode & EFI_FILE_MODE_CREATE)) return EFI_NOT_FOUND;
    // An existing node is left as it is, so Attributes counts for new nodes only. The handle takes
    // the key from the map, which keeps the spelling the node was made with.
    const auto Entry = Nodes.try_emplace(*Path, Node{(Attributes & EFI_FILE_DIRECTORY) != 0, {}}).first;
    *Opened = new OpenFile{mDrive, Entry->first, Writing};
    return EFI_SUCCESS;
  }

  Bytes InfoOf(const std::u16string& Path, std::u16string Name = {}) const {
    const Node& Entry = mDrive.mNodes.at(Path);
    // For the root rfind finds nothing, and npos + 1 wraps to 0, so the name is the whole path,
    // which is empty.
    if (Name.empty()) Name = Path.substr(Path.rfind(u'\\') + 1);
    // The size covers the header, the name and its terminator: "BOOT" adds 5 characters, or 10
    // bytes.
    const EFI_FILE_INFO Head{.Size = sizeof(Head) + (Name.size() + 1) * sizeof(char16_t),
                             .FileSize = Entry.Contents.size(),
                             .ModificationTime = {.Year = 2026, .Month = 1, .Day = 1},
                             .Attribute = Entry.IsFolder ? EFI_FILE_DIRECTORY : EFI_FILE_ARCHIVE};
    return ByteWriter{}.Write(Head).Utf16Z(Name).Take();
  }

  Bytes VolumeInfo() const {
    const EFI_FILE_SYSTEM_INFO Head{sizeof(Head) + (mDrive.Label.size() + 1) * sizeof(char16_t),
                                    mDrive.WriteProtected,
                                    {},
                                    mDrive.Capacity,
                                    mDrive.FreeSpace(),
                                    BlockSize};
    return ByteWriter{}.Write(Head).Utf16Z(mDrive.Label).Take();
  }

  // The listing is built anew on each call, and mPosition is an index into it. Outside the root,
  // entries 0 and 1 are "." and "..", and the children follow in map order.
  EFI_STATUS ReadEntry(size_t* Size, void* Buffer) {
    std::vector<std::pair<std::u16string, std::u16string>> Entries;
    if (!mPath.empty()) Entries = {{mPath, u"."}, {ParentOf(mPath), u".."}};
    for (const auto& [Path, Entry] : mDrive.mNodes) {
      // Without the first test the root would list itself, being its own parent.
      if (!Path.empty() && ParentOf(Path) == mPath) Entries.emplace_back(Path, u"");
    }
    // An empty record with success tells the caller that the folder has no more entries.
    if (mPosition >= Entries.size()) return Deliver({}, Size, Buffer);
    const EFI_STATUS Status = Deliver(InfoOf(Entries[mPosition].first, Entries[mPosition].second), Size, Buffer);
    // A buffer that was too small leaves the position alone, so the next call offers the same
    // entry again.
    if (!EFI_ERROR(Status)) ++mPosition;
    return Status;
  }

  EFI_STATUS ReadData(size_t* Size, void* Buffer) {
    const ByteSpan Contents = Own().Contents;
    if (mPosition > Contents.size()) return EFI_DEVICE_ERROR;
    // A read near the end is shortened: with 10 bytes, position 8 and a request for 4, it gives 2
    // and sets Size to 2. At the very end it succeeds with 0. The piece is never longer than the
    // request, so Deliver cannot find the buffer too small.
    const ByteSpan Piece = Contents.subspan(mPosition, std::min(*Size, Contents.size() - mPosition));
    mPosition += Piece.size();
    return Deliver(Piece, Size, Buffer);
  }

  EFI_STATUS Resize(size_t Size) {
    if (!mWritable) return EFI_ACCESS_DENIED;
    // The bytes the file already has count towards its limit. With 100 in all, 30 here and 50 in
    // other files, 20 are free and this file may reach 50.
    if (Size > Own().Contents.size() + mDrive.FreeSpace()) return EFI_VOLUME_FULL;
    Own().Contents.resize(Size);
    return EFI_SUCCESS;
  }

  EFI_STATUS WriteData(size_t* Size, const void* Buffer) {
    const EFI_STATUS Status =
        Own().IsFolder ? EFI_UNSUPPORTED : Resize(std::max(Own().Contents.size(), mPosition + *Size));
    // After a failure Size is zero, so nothing is copied and the position stays.
    if (EFI_ERROR(Status)) *Size = 0;
    // An empty write at the end must not index Contents, as there is no element at mPosition.
    if (*Size != 0) std::memcpy(&Own().Contents[mPosition], Buffer, *Size);
    mPosition += *Size;
    return Status;
  }

  EFI_STATUS Change(ByteSpan Record) {
    ByteReader In{Record};
    const auto Head = In.Read<EFI_FILE_INFO>();
    // A plain name stays in the same folder, while one with a leading backslash is taken from the
    // root.
    const auto Path = Resolve(ParentOf(mPath), In.Utf16Z());
    if (!In.Ok() || !Path) return EFI_INVALID_PARAMETER;
    auto& Nodes = mDrive.mNodes;
    // Another node may not be replaced. Finding the file itself is fine, which lets a rename
    // change only the case of its name.
    if (Nodes.contains(*Path) && Nodes.find(*Path) != Nodes.find(mPath)) return EFI_ACCESS_DENIED;
    // This comes before the rename because it also turns away handles opened without write access.
    if (const EFI_STATUS Status = Resize(Head.FileSize); EFI_ERROR(Status)) return Status;
    // A key cannot be changed inside a map, so the node is taken out, renamed and put back with
    // its contents. mPath changes with it, or Own would look for the old name.
    auto Moved = Nodes.extract(mPath);
    Moved.key() = mPath = *Path;
    Nodes.insert(std::move(Moved));
    return EFI_SUCCESS;
  }

  Drive& mDrive;
  std::u16string mPath;
  bool mWritable;
  // A byte offset in a file, but an entry index in a folder.
  size_t mPosition = 0;
};

// Two paths are the same key when neither sorts before the other, as with "\efi" and "\EFI". Only
// the letters a to z are folded.
bool Drive::IgnoringCase::operator()(const std::u16string& A, const std::u16string& B) const {
  const auto Upper = [](char16_t Character) {
    return Character >= u'a' && Character <= u'z' ? Character - (u'a' - u'A') : Character;
  };
  return std::ranges::lexicographical_compare(A, B, {}, Upper, Upper);
}

Drive& Drive::Attach(Bytes Path, bool Removable) {
  // A list never moves its elements, so the reference returned here and the pointers into the
  // drive stay valid when more drives are attached.
  Drive& New = Instance<std::list<Drive>>().emplace_back();
  New.mPath = std::move(Path);
  const bool IsPartition = DevicePathNodes(New.mPath).back().Kind == PathKind::HardDrive;
  New.mMedia = {.RemovableMedia = Removable,
                .MediaPresent = true,
                .LogicalPartition = IsPartition,
                .BlockSize = BlockSize,
                .LastBlock = New.Capacity / BlockSize - 1};
  New.mBlockIo.Media = &New.mMedia;
  New.mBlockIo.ReadBlocks = Service<[](EFI_BLOCK_IO_PROTOCOL*, uint32_t, uint64_t, size_t Size, void* Buffer) {
    std::memset(Buffer, 0, Size);
    return EFI_SUCCESS;
  }>;
  // A test can set OpenResult to an error to make the volume fail to open; Root is then left
  // untouched.
  New.OpenVolume = Service<[](EFI_SIMPLE_FILE_SYSTEM_PROTOCOL* This, EFI_FILE_PROTOCOL** Root) {
    Drive& Self = *static_cast<Drive*>(This);
    if (!EFI_ERROR(Self.OpenResult)) *Root = new OpenFile{Self, u"", true};
    return Self.OpenResult;
  }>;
  InstallProtocol(New.Handle, New.mPath.front(), EFI_DEVICE_PATH_PROTOCOL::Guid);
  InstallProtocol(New.Handle, New.mBlockIo);
  InstallProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(New.Handle, New);
  return New;
}

// The drive itself stays in the list, so references to it and its contents can still be used.
void Drive::Detach() {
  UninstallProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(Handle, *this);
  UninstallProtocol(Handle, mBlockIo);
  UninstallProtocol(Handle, mPath.front(), EFI_DEVICE_PATH_PROTOCOL::Guid);
}

void Drive::MakeFolder(std::u16string_view Path) {
  // Goes from the deepest folder up to the root and leaves existing nodes alone. The path must not
  // climb above the root, as the result of Resolve is used unchecked.
  for (std::u16string Folder = *Resolve({}, Path); !Folder.empty(); Folder = ParentOf(Folder))
    mNodes.try_emplace(Folder, Node{true, {}});
}

// Replaces a file of the same name. It writes to the map directly, so neither WriteProtected nor
// Capacity holds it back.
void Drive::Put(std::u16string_view Path, ByteSpan Contents) {
  const std::u16string Full = *Resolve({}, Path);
  MakeFolder(ParentOf(Full));
  mNodes[Full] = {false, {Contents.begin(), Contents.end()}};
}

std::optional<Bytes> Drive::Get(std::u16string_view Path) const {
  const auto Found = mNodes.find(*Resolve({}, Path));
  // A folder gives empty contents, not nothing.
  return Found == mNodes.end() ? std::nullopt : std::optional{Found->second.Contents};
}

std::vector<std::u16string> Drive::FileNames() const {
  std::vector<std::u16string> Names;
  for (const auto& [Path, Entry] : mNodes) {
    if (!Entry.IsFolder) Names.push_back(Path);
  }
  return Names;
}

size_t Drive::FreeSpace() const {
  size_t Free = Capacity;
  // Put can store more than Capacity, so each step takes away at most what is left and the result
  // stops at zero.
  for (const auto& [Path, Entry] : mNodes) Free -= std::min(Free, Entry.Contents.size());
  return Free;
}

Bytes PciDevicePath(uint8_t Device, uint8_t Function) {
  constexpr uint32_t PciRootBridgeId = 0x0A0341D0;
  return JoinDevicePaths(MakeDevicePath(PathKind::Acpi, ByteWriter{}.U32(PciRootBridgeId).U32(0).Take()),
                         MakeDevicePath(PathKind::Pci, Bytes{Function, Device}));
}

Bytes UsbDevicePath(uint8_t Port) {
  constexpr uint8_t ControllerSlot = 2;
  // The braces make two bytes, the port and interface 0; parentheses would make Port bytes of
  // zero.
  return JoinDevicePaths(PciDevicePath(ControllerSlot), MakeDevicePath(PathKind::Usb, Bytes{Port, 0}));
}

Bytes SataDevicePath(uint16_t Port) {
  constexpr uint8_t ControllerSlot = 0x1F, ControllerFunction = 2;
  // This value says that the disk is attached directly to the port.
  constexpr uint16_t NoPortMultiplier = 0xFFFF;
  return JoinDevicePaths(PciDevicePath(ControllerSlot, ControllerFunction),
                         MakeDevicePath(PathKind::Sata, ByteWriter{}.U16(Port).U16(NoPortMultiplier).U16(0).Take()));
}

Bytes PartitionDevicePath(uint32_t Number, const EFI_GUID& Signature) {
  // Both count blocks and are the same for each partition, whatever the drive's Capacity.
  constexpr uint64_t Start = 2048, Blocks = 65536;
  constexpr uint8_t Gpt = 2, GuidSignature = 2;
  return MakeDevicePath(
      PathKind::HardDrive,
      ByteWriter{}.U32(Number).U64(Start).U64(Blocks).Guid(Signature).U8(Gpt).U8(GuidSignature).Take());
}

}  // namespace Host
