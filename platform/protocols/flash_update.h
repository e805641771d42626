// The board's flash driver. One is resident, and every capsule carries its own under FLASH_DRIVER_FILE_GUID.
#pragma once

#include "platform/uefi/base.h"

inline constexpr EFI_GUID FLASH_DRIVER_FILE_GUID = "97AF1D95-203C-42DE-8D6B-D13EB7E5A55A"_guid;

// The operations get no length, so a firmware image begins by stating its own. The caller holds that against its
// buffer.
struct FLASH_IMAGE_HEADER {
  static constexpr std::array<char, 8> Expected{'V', 'O', 'R', 'L', 'A', 'N', 'F', 'W'};
  std::array<char, 8> Signature;
  uint32_t ImageSize;
};

// The version and the date are those of the image that passed Verify last.
struct [[gnu::packed]] FLASH_UPDATE_INFO {
  uint8_t Private1[0x19];
  const char* MajorVersion;
  const char* MinorVersion;
  uint8_t Private2[8];
  const char* Date;
  uint8_t Private3[4];
  uint32_t* Options;
  const volatile uint32_t* Remaining;  // Set by Verify; counts down while Flash writes.
  const char* Model;
  const char* ErrorText;  // After a failed Flash.
};
static_assert(offsetof(FLASH_UPDATE_INFO, Date) == 0x31 && offsetof(FLASH_UPDATE_INFO, Options) == 0x3D &&
              offsetof(FLASH_UPDATE_INFO, ErrorText) == 0x55);

struct FLASH_UPDATE_PROTOCOL {
  static constexpr EFI_GUID Guid = "87D4C966-0B3D-486B-8D53-E5D1C9D82E40"_guid;
  static constexpr uint32_t UpdateOptions = 0x40101;  // What setup stores in Options before each operation.
  static constexpr uint32_t UpdateMode = 16;          // What it passes as Mode.

  using Callback = void(EFIAPI*)();
  using Operation = int(EFIAPI*)(const void* Image, Callback OnProgress, uint32_t Mode);  // 0 is success.

  uint64_t Revision;
  FLASH_UPDATE_INFO* Info;
  Operation Flash;
  Operation Verify;
};
