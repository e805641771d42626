#include "platform/uefi/devices/file.h"

#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/protocol.h"

namespace {

// Runs the usual two-call exchange: ask with a likely size, and again with the size that was answered.
template <typename Query>
Bytes AskForRecord(Query Ask) {
  constexpr size_t LikelySize = 640;
  Bytes Record(LikelySize);
  size_t Size = Record.size();
  EFI_STATUS Status = Ask(&Size, Record.data());
  if (Status == EFI_BUFFER_TOO_SMALL) {
    Record.resize(Size);
    Status = Ask(&Size, Record.data());
  }
  Record.resize(EFI_ERROR(Status) ? 0 : std::min(Size, Record.size()));
  return Record;
}

std::optional<FileInfo> ParseFileInfo(ByteSpan Record) {
  ByteReader In{Record};
  const auto Head = In.Read<EFI_FILE_INFO>();
  FileInfo Info{.Name = In.Utf16Z(), .Head = Head};
  if (!In.Ok()) return std::nullopt;
  return Info;
}

}  // namespace

File File::Failed(EFI_STATUS Status) {
  File Closed;
  Closed.mStatus = Status;
  return Closed;
}

File File::OpenVolume(EFI_HANDLE Volume) {
  auto* FileSystem = HandleProtocol<EFI_SIMPLE_FILE_SYSTEM_PROTOCOL>(Volume);
  if (!FileSystem) return Failed(EFI_UNSUPPORTED);
  EFI_FILE_PROTOCOL* Root = nullptr;
  const EFI_STATUS Status = FileSystem->OpenVolume(FileSystem, &Root);
  return EFI_ERROR(Status) ? Failed(Status) : File{Root};
}

File File::Open(const std::u16string& Path, uint64_t Mode) const {
  if (!mFile) return Failed(mStatus);
  EFI_FILE_PROTOCOL* Opened = nullptr;
  const EFI_STATUS Status = mFile->Open(Get(), &Opened, Path.c_str(), Mode, 0);
  return EFI_ERROR(Status) ? Failed(Status) : File{Opened};
}

Bytes File::InfoBytes(const EFI_GUID& Type) const {
  if (!mFile) return {};
  return AskForRecord([&](size_t* Size, void* Into) { return mFile->GetInfo(Get(), &Type, Size, Into); });
}

std::optional<FileInfo> File::Info() const { return ParseFileInfo(InfoBytes(EFI_FILE_INFO::Guid)); }

EFI_STATUS File::SetInfo(const FileInfo& Info) {
  if (!mFile) return EFI_NOT_FOUND;
  EFI_FILE_INFO Head = Info.Head;
  Head.Size = sizeof(Head) + (Info.Name.size() + 1) * sizeof(char16_t);
  const Bytes Record = ByteWriter{}.Write(Head).Utf16Z(Info.Name).Take();
  return mFile->SetInfo(Get(), &EFI_FILE_INFO::Guid, Record.size(), Record.data());
}

std::optional<FileInfo> File::NextEntry() {
  if (!mFile) return std::nullopt;
  return ParseFileInfo(AskForRecord([&](size_t* Size, void* Into) { return mFile->Read(Get(), Size, Into); }));
}

std::optional<std::u16string> File::VolumeLabel() const {
  Bytes Record = InfoBytes(EFI_FILE_SYSTEM_VOLUME_LABEL::Guid);
  size_t Skipped = 0;
  if (Record.empty()) {  // A file system that offers only the whole record.
    Record = InfoBytes(EFI_FILE_SYSTEM_INFO::Guid);
    Skipped = sizeof(EFI_FILE_SYSTEM_INFO);
  }
  ByteReader In{Record};
  In.Skip(Skipped);
  std::u16string Label = In.Utf16Z();
  if (!In.Ok()) return std::nullopt;
  return Label;
}

std::optional<uint64_t> File::VolumeSize() const {
  const auto Head = ReadAt<EFI_FILE_SYSTEM_INFO>(InfoBytes(EFI_FILE_SYSTEM_INFO::Guid));
  return Head ? std::optional{uint64_t{Head->VolumeSize}} : std::nullopt;
}

EFI_STATUS File::Seek(uint64_t Position) { return mFile ? mFile->SetPosition(Get(), Position) : EFI_NOT_FOUND; }

std::optional<size_t> File::Read(std::span<uint8_t> Into) {
  size_t Size = Into.size();
  if (!mFile || EFI_ERROR(mFile->Read(Get(), &Size, Into.data()))) return std::nullopt;
  return Size;
}

std::optional<PoolBuffer> File::ReadAll(size_t MaxSize) {
  const auto About = Info();
  if (!About || About->IsDirectory() || About->Size() > MaxSize || EFI_ERROR(Seek(0))) return std::nullopt;
  if (About->Size() == 0) return PoolBuffer{};
  auto Contents = PoolBuffer::Allocate(About->Size());
  if (!Contents || Read(Contents.Span()) != Contents.size()) return std::nullopt;
  return Contents;
}

EFI_STATUS File::Write(ByteSpan Data) {
  if (!mFile) return EFI_NOT_FOUND;
  size_t Size = Data.size();
  const EFI_STATUS Status = Data.empty() ? EFI_SUCCESS : mFile->Write(Get(), &Size, Data.data());
  if (EFI_ERROR(Status)) return Status;
  return Size == Data.size() ? mFile->Flush(Get()) : EFI_VOLUME_FULL;
}

EFI_STATUS File::Replace(ByteSpan Contents) {
  if (const EFI_STATUS Status = Seek(0); EFI_ERROR(Status)) return Status;
  if (const EFI_STATUS Status = Write(Contents); EFI_ERROR(Status)) return Status;
  auto About = Info();
  if (!About) return EFI_DEVICE_ERROR;
  if (About->Size() == Contents.size()) return EFI_SUCCESS;
  About->Head.FileSize = Contents.size();
  const EFI_STATUS Status = SetInfo(*About);
  return EFI_ERROR(Status) ? Status : mFile->Flush(Get());
}

EFI_STATUS File::Delete() {
  if (!mFile) return EFI_NOT_FOUND;
  EFI_FILE_PROTOCOL* Doomed = mFile.release();  // Deleting closes the handle, whatever the outcome.
  mStatus = EFI_NOT_FOUND;
  const EFI_STATUS Status = Doomed->Delete(Doomed);
  return Status == EFI_WARN_DELETE_FAILURE ? EFI_ACCESS_DENIED : Status;
}
