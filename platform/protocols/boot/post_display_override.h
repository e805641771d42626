// A board driver that draws the POST dialogs itself. When it is installed, the post manager forwards every dialog, the
// progress bar and the password prompts to it.
#pragma once

#include "platform/protocols/post_manager.h"
#include "platform/uefi/services.h"

/// The state that the post manager shares with the override before each use.
enum class SharedPostVariable : uint32_t {
  StringPackage = 0,             ///< First: the HII handle.
  Languages = 3,                 ///< First: an array of SHARED_LANGUAGE. Second: its length.
  GraphicsOutput = 4,            ///< First: the protocol.
  PostStatus = 5,                ///< 32 bits. This and all that follow: the address, in the second pointer.
  QuietBootActive = 6,           ///< A byte.
  PostFlags = 7,                 ///< POST_FLAGS.
  UnusedBootOptionNumber = 8,    ///< 16 bits.
  UnusedDriverOptionNumber = 9,  ///< 16 bits.
  BootGraphicsTable = 12,        ///< A pointer to the table.
  BootGraphicsTableKey = 13,
};

struct SHARED_LANGUAGE {
  const char* AsciiCode;
  const char16_t* UnicodeCode;
  const char16_t* DisplayName;
  EFI_STRING_ID NameToken;
};

struct POST_FLAGS {
  uint8_t ForOverride[2];
  bool StayInSetup;         ///< The boot flow allows no launch: setup is entered again and again.
  bool OverrideOwnsStatus;  ///< Set by the override: GetPostStatus asks it.
};
static_assert(sizeof(POST_FLAGS) == 4);

enum class PasswordPromptKind : uint32_t { Boot, SetupEntry };

struct POST_DISPLAY_OVERRIDE_PROTOCOL {
  static constexpr EFI_GUID Guid = "113FD31A-BE8B-418B-B034-7EAFE5C60C99"_guid;

  PostOperation::MessageBox* ShowMessageBox;
  PostOperation::StartProgressBar* StartProgressBar;
  PostOperation::StepProgressBar* StepProgressBar;
  PostOperation::GetStatus* GetPostStatus;
  PostOperation::InfoBox* ShowInfoBox;
  PostOperation::PopupMenu* ShowPopupMenu;
  PostOperation::MessageBoxEx* ShowMessageBoxEx;
  PostOperation::ProgressBox* ShowProgressBox;
  PostOperation::InputBox* ShowInputBox;
  void(EFIAPI* DrawPromptBox)(EFI_STRING_ID TitleId, size_t Width, size_t* Column, size_t* Row);
  void(EFIAPI* ShowPromptMessage)(size_t Width, EFI_STRING_ID MessageId, size_t Column, size_t Row, bool WaitForEnter);
  EFI_STATUS(EFIAPI* ReadPasswordText)(char16_t* Text, size_t MaxLength, size_t Column, size_t Row);
  EFI_STATUS(EFIAPI* Initialize)(EFI_HANDLE Image, EFI_SYSTEM_TABLE* SystemTable);
  void* Reserved;
  EFI_STATUS(EFIAPI* ShareVariable)(SharedPostVariable Id, size_t Version, void* First, void* Second);
  /// Returns the access level that the typed password grants; 0 when every attempt failed.
  uint32_t(EFIAPI* PromptPassword)(PasswordPromptKind Kind, size_t* Attempts, size_t* Timeout);
};
static_assert(sizeof(POST_DISPLAY_OVERRIDE_PROTOCOL) == 16 * sizeof(void*));
