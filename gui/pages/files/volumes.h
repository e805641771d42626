// The machine's file-system volumes, and files named by paths such as fs1:\folder\name.
#pragma once

#include <optional>
#include <string>

#include "platform/uefi/devices/file.h"

struct VOLUME {
  EFI_HANDLE Handle;
  bool IsUsb;
  std::u16string Name;      // "fs2:\"
  std::u16string Label;     // "fs2:\ [512 MB]"
  std::u16string UsbLabel;  // "fs0:\ [USB 512 MB]", numbered among the USB volumes.
};

// Each tool collects a list of its own. The numbers only hold for that list, since media come and go.
struct VOLUME_LIST {
  std::vector<VOLUME> Volumes;

  std::vector<VOLUME> UsbVolumes() const;
};

struct FILE_ENTRY {
  std::u16string Name;
  bool IsDirectory;
  uint64_t Size;
  EFI_TIME Time;
};
using FILE_LIST = std::vector<FILE_ENTRY>;

inline constexpr std::u16string_view ParentDirectory = u"..";

VOLUME_LIST BuildVolumeList();

// The N of a path that begins with "fsN:".
std::optional<size_t> ParseVolumeNumber(std::u16string_view Path);

File OpenVolumeFile(const VOLUME_LIST& List, std::u16string_view Path, uint64_t Mode = EFI_FILE_MODE_READ);

// Empty for an empty, an unreadable and an unreasonably large file.
PoolBuffer ReadWholeFile(File& Source);

// Replaces the file's contents. Succeeds only when all of it is on the medium.
EFI_STATUS WriteWholeFile(File& Target, ByteSpan Data);

// The folders, and the files whose names contain one of the filters, in the volume's order.
std::optional<FILE_LIST> ListDirectory(const VOLUME_LIST& List, std::u16string_view Path, std::u16string_view Filter,
                                       std::u16string_view OtherFilter);

// The path, with its closing backslash, that a folder entry leads to from Folder. ".." at a root stays there.
std::u16string EnterDirectory(std::u16string_view Folder, std::u16string_view EntryName);

// An entry's line in a file list: its time, its size or "<DIR>", and its name.
std::u16string FormatFileEntry(const FILE_ENTRY& Entry);
