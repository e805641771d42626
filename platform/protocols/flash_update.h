// The board's flash driver. One is resident, and every capsule carries its own under FLASH_DRIVER_FILE_GUID. Setup
// gives it the image that follows a capsule's header, and nothing of the image runs before Verify has passed it.
//
// - Verify checks the image's signature against the key that the running firmware trusts, and the signed layout of
//   the image (board/flash/signed_image.h does both in the reference board), then that the image is for this board:
//   its model and the size of its code. It returns 0 when Flash would write the image, and then sets the texts of
//   Info to the image's identity, which setup shows in its confirmation, and *Remaining to the count that Flash will
//   count down. Its callback does nothing.
// - Flash checks the image as Verify does, writes it, and returns 0. It lowers *Remaining by one for each step of the
//   write, to 0 at the end, and calls OnProgress after each: setup shows the count done out of the count that Verify
//   set. On failure it returns another value with ErrorText set to a sentence that setup shows as it stands.
// - Before each call, setup stores UpdateOptions in *Options and passes UpdateMode as Mode: an update of the whole
//   code flash, by setup. A board whose driver does nothing else may ignore both.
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
// The members Private1 to Private3 are the board's own: setup neither reads nor writes them.
struct [[gnu::packed]] FLASH_UPDATE_INFO {
  uint8_t Private1[0x19];
  const char* MajorVersion;
  const char* MinorVersion;
  uint8_t Private2[8];
  const char* Date;
  uint8_t Private3[4];
  uint32_t* Options;
  const volatile uint32_t* Remaining;  // Set by Verify; counts down while Flash writes. The unit is the board's.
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
