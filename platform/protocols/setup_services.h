// The setup services: while setup runs, other drivers reach the values being edited and a few of its dialogs. Pointers
// into the cache last until it is next reloaded.
#pragma once

#include "platform/protocols/message_box_data.h"

namespace SetupEvent {
// Each is announced by installing and at once removing an empty protocol of that GUID.
constexpr EFI_GUID ServicesReady = "56A12F31-1AE8-47E8-AB28-4AAF6BDAA834"_guid;
constexpr EFI_GUID ChangesDiscarded = "AD138458-C1BF-4D2A-A806-6DFDA004024F"_guid;
constexpr EFI_GUID DefaultsApplied = "855FBEB3-0535-4A69-9B6C-2A90E5739707"_guid;
}  // namespace SetupEvent

// Both are by variable index.
struct VARIABLE_TABLES {
  struct CacheEntry {
    uint8_t* Data;  // The edited bytes themselves; null when the store could not be read.
    size_t Size;
  };
  const CacheEntry* Cache;
  const uint32_t* List;  // As in the setup data: a count, then each record's offset from the start of the list.
};

enum class ProfileOperation : uint64_t { Apply, Produce };
enum class ProfileResult : int64_t {
  Applied = 0,
  Damaged = -1,
  OtherPlatform = -2,
  OtherCpuFamily = -3,
  OtherControlVersion = -4,
};

// Applies the bytes of a profile file, or hands over those of a new one. Each buffer has one owner, who frees it:
// - Apply: *Buffer holds *Size bytes of the caller's, for the length of the call. The callback reads them, and neither
//   keeps, frees nor replaces the buffer.
// - Produce: the callback allocates *Buffer from pool memory and sets *Size. From then on the buffer is the caller's,
//   who frees it with FreePool; the callback keeps no pointer to it. Without bytes to give, *Buffer stays null.
using PROFILE_CALLBACK = ProfileResult(EFIAPI*)(ProfileOperation Operation, uint64_t* Size, void** Buffer);

// Tells a driver's callback that a text field was committed by one of these keys.
namespace InputCommitFlag {
constexpr size_t Plus = 0x1;
constexpr size_t Minus = 0x2;
}  // namespace InputCommitFlag

struct SETUP_SERVICES_PROTOCOL {
  static constexpr EFI_GUID Guid = "451175CF-377B-4BBC-B0C3-F592C4920871"_guid;
  static constexpr uint8_t NoChoice = 0xFF;

  EFI_STATUS(EFIAPI* GetVariableTables)(VARIABLE_TABLES* Tables);
  EFI_STATUS(EFIAPI* WriteVariableToStore)(uint32_t Index, const void* Data, size_t Size);
  // A pool buffer for the caller to free, or null.
  void*(EFIAPI* ReadVariableFromStore)(uint32_t Index, size_t* Size);
  // The chosen button, or NoChoice when the box could not be shown.
  uint8_t(EFIAPI* ShowMessageBoxRecord)(const MESSAGE_BOX_DATA* Record, uint8_t BoxType);
  // Bytes written through *Data are edits, which the next save stores.
  EFI_STATUS(EFIAPI* FindCachedVariable)(const char16_t* Name, const EFI_GUID* Guid, void** Data, size_t* Size);
  size_t(EFIAPI* GetInputFlags)();
  size_t(EFIAPI* ReturnZero)();
  // Text has room for MaxLength characters and a terminator. Returns null.
  void*(EFIAPI* ShowEditBox)(EFI_HII_HANDLE Strings, EFI_STRING_ID TitleId, EFI_STRING_ID PromptId, char16_t* Text,
                             size_t MaxLength);
  EFI_STATUS(EFIAPI* LaunchUserProfile)(PROFILE_CALLBACK Callback);
  // Applies the standard defaults to the edited values, without asking.
  void(EFIAPI* LoadDefaults)();
};
static_assert(sizeof(SETUP_SERVICES_PROTOCOL) == 10 * sizeof(void*));
