// Which firmware this is. The build settings go into one small file of the flash image, which driver and board both
// read.
#pragma once

#include <optional>
#include <string>

#include "platform/uefi/formats/bytes.h"

inline constexpr EFI_GUID FIRMWARE_IDENTITY_FILE_GUID = "B8E41F27-6D05-4C93-8A1E-52F7C09D3B64"_guid;

// Stored as four terminated ASCII texts in fields of 48, 4, 4 and 16 bytes.
struct FirmwareIdentity {
  std::string Model;         // "NEVA K320M-CORE ARENA"
  std::string MajorVersion;  // "04"
  std::string MinorVersion;  // "09"
  std::string Date;          // "08/24/2018"

  std::string Version() const { return MajorVersion + MinorVersion; }
};

FirmwareIdentity ReadFirmwareIdentity(ByteReader& In);

// Empty texts on a board that has no identity file.
FirmwareIdentity RunningFirmware();
