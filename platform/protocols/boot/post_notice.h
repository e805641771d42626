// A board's notice at the end of POST, such as "the settings were lost", which may send the user into setup.
#pragma once

#include "platform/uefi/base.h"

struct POST_NOTICE_PROTOCOL {
  static constexpr EFI_GUID Guid{0x3EBBF3E6, 0x455B, 0x4526, {0x86, 0x45, 0xAE, 0x5D, 0xF3, 0x27, 0xFB, 0xCD}};
  /// As the status of Show, or as its answer: the user wants to enter setup.
  static constexpr EFI_STATUS EnterSetupStatus = 0x88000001;
  static constexpr uint8_t EnterSetupAnswer = 1;
  static constexpr uint8_t Pending = 1;

  uint8_t Reserved0;
  uint8_t Notice;  ///< Dropped in the hand-over flow, unless the check raises it again.
  uint8_t LastingNotice;
  EFI_STATUS(EFIAPI* Show)(uint8_t* Answer);
  void* Reserved1[2];
  void(EFIAPI* Prepare)();
};
static_assert(sizeof(POST_NOTICE_PROTOCOL) == 5 * sizeof(void*));

struct POST_NOTICE_CHECK_PROTOCOL {
  static constexpr EFI_GUID Guid{0xE9B69347, 0x0A01, 0x43BE, {0x99, 0xC1, 0x85, 0xC0, 0xE1, 0x46, 0xD4, 0xE0}};

  /// Fills in the record's notice flags.
  EFI_STATUS(EFIAPI* Check)(POST_NOTICE_PROTOCOL* Notice);
};
