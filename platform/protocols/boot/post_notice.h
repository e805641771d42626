// A board's notice at the end of POST, such as "the settings were lost", which may send the user into setup.
#pragma once

#include "platform/uefi/base.h"

struct POST_NOTICE_PROTOCOL {
  static constexpr EFI_GUID Guid = "3EBBF3E6-455B-4526-8645-AE5DF327FBCD"_guid;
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
  static constexpr EFI_GUID Guid = "E9B69347-0A01-43BE-99C1-85C0E146D4E0"_guid;

  /// Fills in the record's notice flags.
  EFI_STATUS(EFIAPI* Check)(POST_NOTICE_PROTOCOL* Notice);
};
