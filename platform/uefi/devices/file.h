// An open file or directory that closes itself.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/uefi/devices/storage.h"
#include "platform/uefi/pool.h"

struct FileInfo {
  std::u16string Name;
  EFI_FILE_INFO Head;

  uint64_t Size() const { return Head.FileSize; }
  bool IsDirectory() const { return (Head.Attribute & EFI_FILE_DIRECTORY) != 0; }
};

class File {
 public:
  static constexpr uint64_t ReadWrite = EFI_FILE_MODE_READ | EFI_FILE_MODE_WRITE;
  static constexpr uint64_t Create = ReadWrite | EFI_FILE_MODE_CREATE;  // Does not truncate.

  // The root directory of the file system on a handle; closed when there is none.
  static File OpenVolume(EFI_HANDLE Volume);

  File() = default;
  explicit File(EFI_FILE_PROTOCOL* Opened) : mFile{Opened}, mStatus{EFI_SUCCESS} {}

  explicit operator bool() const { return mFile != nullptr; }
  EFI_STATUS OpenStatus() const { return mStatus; }  // Why a closed file did not open.
  EFI_FILE_PROTOCOL* Get() const { return mFile.get(); }

  // Every operation on a closed file fails, so calls can be chained.
  File Open(const std::u16string& Path, uint64_t Mode = EFI_FILE_MODE_READ) const;
  std::optional<FileInfo> Info() const;
  EFI_STATUS SetInfo(const FileInfo& Info);  // Truncates or renames.
  std::optional<FileInfo> NextEntry();       // Of a directory; nothing at its end.
  std::optional<std::u16string> VolumeLabel() const;
  std::optional<uint64_t> VolumeSize() const;
  EFI_STATUS Seek(uint64_t Position);
  std::optional<size_t> Read(std::span<uint8_t> Into);
  std::optional<PoolBuffer> ReadAll(size_t MaxSize);
  EFI_STATUS Write(ByteSpan Data);        // Succeeds only when all of it was written and flushed.
  EFI_STATUS Replace(ByteSpan Contents);  // Writes from the start, and cuts off what the file had beyond.
  EFI_STATUS Delete();

 private:
  struct Closer {
    void operator()(EFI_FILE_PROTOCOL* Open) const { Open->Close(Open); }
  };
  static File Failed(EFI_STATUS Status);
  Bytes InfoBytes(const EFI_GUID& Type) const;

  std::unique_ptr<EFI_FILE_PROTOCOL, Closer> mFile;
  EFI_STATUS mStatus = EFI_NOT_FOUND;
};
