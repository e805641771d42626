// A drive with a file system in memory, whose names ignore case as FAT's do.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/uefi/devices/storage.h"
#include "platform/uefi/formats/device_path.h"

namespace Host {

Bytes PciDevicePath(uint8_t Device, uint8_t Function = 0);
Bytes UsbDevicePath(uint8_t Port);
Bytes SataDevicePath(uint16_t Port);
// A GPT partition, to be joined behind a drive's path.
Bytes PartitionDevicePath(uint32_t Number, const EFI_GUID& Signature);

class Drive : public EFI_SIMPLE_FILE_SYSTEM_PROTOCOL {
 public:
  // The drive lives as long as the machine.
  static Drive& Attach(Bytes Path, bool Removable);
  static Drive& AttachUsb(uint8_t Port = 1) { return Attach(UsbDevicePath(Port), true); }
  void Detach();

  // Paths are like u"\\EFI\\BOOT\\BOOTX64.EFI"; the folders on the way are made.
  void Put(std::u16string_view Path, ByteSpan Contents);
  void MakeFolder(std::u16string_view Path);
  std::optional<Bytes> Get(std::u16string_view Path) const;
  std::vector<std::u16string> FileNames() const;

  EFI_HANDLE Handle = nullptr;
  std::u16string Label = u"HOST";
  size_t Capacity = size_t{64} << 20;
  bool WriteProtected = false;
  EFI_STATUS OpenResult = EFI_SUCCESS;
  size_t OpenFiles = 0;

 private:
  class OpenFile;
  struct IgnoringCase {
    bool operator()(const std::u16string& A, const std::u16string& B) const;
  };
  struct Node {
    bool IsFolder;
    Bytes Contents;
  };
  size_t FreeSpace() const;

  std::map<std::u16string, Node, IgnoringCase> mNodes{{u"", {true, {}}}};  // By path from the root, which is "".
  Bytes mPath;
  EFI_BLOCK_IO_MEDIA mMedia{};
  EFI_BLOCK_IO_PROTOCOL mBlockIo{};
};

}  // namespace Host
