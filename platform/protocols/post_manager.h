// The post manager: how the board's boot phase hands the machine to Vorlan Setup, and how other drivers put
// messages, dialogs and progress on the POST screen.
//
// The board's boot phase (board/boot_phase/ is one) does, in this order:
// - It connects the consoles and sets ConOut to a text mode of 100 x 31 where there is one. The POST screen appears
//   once graphics output, console control and ConOut are there. The keyboard must be on the console-input handle,
//   with KEY_CODE_PROTOCOL (key_code.h) beside it.
// - It connects the other devices, and keeps a Boot#### for each device that can boot, named by its kind and its
//   volume label ("SATA Drive: DISK"), at the end of "BootOrder". The driver makes no Boot#### for a device, and
//   shows each option by its description. The board never changes an option that it did not write, nor the place
//   that the user gave one of its own.
// - USB is the board's to connect, and may wait: a boot that waits for no key, asks for no password and boots from a
//   drive outside USB can leave it until setup is entered (BootEvent::EnteringSetup, boot/boot_events.h) or an option
//   is launched (the ready-to-boot event group). Whatever waits must still be connected by then.
// - When a variable cannot be written because the store is full, it says so on the POST screen
//   (DisplayPostMessage), in the language of "PlatformLang": the driver cannot tell.
// - In the flash-update and recovery boot modes it writes BootFlow::FirmwareUpdate to "BootFlow"
//   (boot/boot_flow_variable.h), so that the driver opens the update page.
// - It calls RunPostBootFlow, in a loop: the call returns after a hand-over flow that did not boot, and the next call
//   takes the ordinary way. It must not boot by any other way, as that would lead past the passwords.
#pragma once

#include "platform/uefi/base.h"
#include "platform/uefi/devices/graphics.h"
#include "platform/uefi/hii/hii.h"

/// The buttons of a message box, in bits 0-3 of its box type. Bits 4-7 align the text (0 centred, 1 left, 2 right).
namespace MessageBoxType {
constexpr uint8_t NoButtons = 0;
constexpr uint8_t Ok = 1;
constexpr uint8_t OkCancel = 2;
constexpr uint8_t YesNo = 3;
constexpr uint8_t Options = 4;
constexpr uint8_t Progress = 5;
constexpr uint8_t ButtonMask = 0x0F;
constexpr unsigned AlignmentShift = 4;
}  // namespace MessageBoxType

/// The colours of a message box, in the low byte of its style.
namespace MessageBoxStyle {
constexpr uint32_t Normal = 0;
constexpr uint32_t Notice = 1;
constexpr uint32_t Success = 3;
constexpr uint32_t Error = 4;
constexpr uint32_t Critical = 5;
constexpr uint32_t Muted = 6;
constexpr uint32_t MutedAlternate = 7;
/// A flag on top of the colours: clear the screen before the box appears.
constexpr uint32_t ClearScreenFirst = 0x1000;
}  // namespace MessageBoxStyle

/// Where an image or a text goes on the screen. The coordinates that come with it are distances from the named edges.
enum class Placement : uint32_t {
  TopLeft,
  TopCentre,
  TopRight,
  CentreRight,
  BottomRight,
  BottomCentre,
  BottomLeft,
  CentreLeft,
  Centre,
  Absolute,
};

enum class PostTextMode : size_t { SameLine = 1 };

enum class ProgressBoxAction : uint32_t { Open = 1, Update = 2, Close = 3 };

/// A key that ends a dialog, or the key that a dialog reports.
struct POST_HOT_KEY {
  uint16_t ScanCode;
  char16_t UnicodeChar;
  uint32_t KeyShiftState;
};
static_assert(sizeof(POST_HOT_KEY) == 8);

enum class PopupItemKind : uint8_t {
  Normal,
  Disabled,    ///< Shown in grey; the highlight skips it.
  HotKeyOnly,  ///< Not shown, but its hot key chooses it.
  Hidden,
};

/// Runs when its menu entry is chosen; the menu stays open, and picks up any changes to the caller's items.
using POPUP_MENU_CALLBACK = void(EFIAPI*)(void* Context, void* List, uint16_t* Index, POST_HOT_KEY* Key);

struct POPUP_MENU_ITEM {
  static constexpr EFI_STRING_ID Separator = 0;
  static constexpr EFI_STRING_ID Unlisted = 1;

  EFI_STRING_ID StringId;
  uint16_t Reserved;
  uint16_t ScanCode;
  char16_t UnicodeChar;
  uint32_t KeyShiftState;
  POPUP_MENU_CALLBACK ItemCallback;
  void* ItemContext;
  PopupItemKind ItemKind;
};
static_assert(sizeof(POPUP_MENU_ITEM) == 40 && offsetof(POPUP_MENU_ITEM, ItemCallback) == 16 &&
              offsetof(POPUP_MENU_ITEM, ItemKind) == 32);

/// The letters and digits that an input field takes. Punctuation passes in every class.
enum class InputCharClass : uint8_t { Any, Digits, Letters, LettersAndDigits, Validated };

struct INPUT_BOX_ITEM {
  EFI_STRING_ID PromptId;
  uint8_t MaxLength;
  InputCharClass CharClass;
  bool Masked;
  char16_t* Text;  ///< Room for MaxLength characters and a terminator: the initial text in, the entered text out.
};
static_assert(sizeof(INPUT_BOX_ITEM) == 16);

using INPUT_BOX_VALIDATE = bool(EFIAPI*)(size_t Field, char16_t Character, const char16_t* Text);

/// The operations that a display override, or the graphical setup, may take over.
namespace PostOperation {
using MessageBox = EFI_STATUS EFIAPI(const char16_t* Title, const char16_t* Message, uint8_t BoxType, uint8_t* Result);
using StartProgressBar = EFI_STATUS EFIAPI(size_t X, size_t Y, size_t Width, size_t Height, size_t Steps);
using StepProgressBar = EFI_STATUS EFIAPI();
using GetStatus = uint32_t EFIAPI(void*, void*, void*, void*);
using InfoBox = EFI_STATUS EFIAPI(const char16_t* Title, const char16_t* Message, size_t Seconds, EFI_EVENT* Timer);
using PopupMenu = EFI_STATUS EFIAPI(EFI_HII_HANDLE Strings, EFI_STRING_ID TitleId, EFI_STRING_ID HelpId,
                                    POPUP_MENU_ITEM* Items, uint16_t Count, uint16_t* Selection);
using MessageBoxEx = EFI_STATUS EFIAPI(const char16_t* Title, const char16_t* Message, const char16_t* Legend,
                                       uint32_t Style, uint8_t BoxType, const EFI_STRING_ID* Options,
                                       size_t OptionCount, const POST_HOT_KEY* HotKeys, size_t HotKeyCount,
                                       uint8_t* Selection, POST_HOT_KEY* Key);
using ProgressBox = EFI_STATUS EFIAPI(ProgressBoxAction Action, const char16_t* Title, const char16_t* Message,
                                      const char16_t* Legend, size_t Percent, void** Box, POST_HOT_KEY* Key);
using InputBox = EFI_STATUS EFIAPI(EFI_HII_HANDLE Strings, EFI_STRING_ID TitleId, INPUT_BOX_ITEM* Items, uint16_t Count,
                                   INPUT_BOX_VALIDATE Validate);
}  // namespace PostOperation

struct POST_MANAGER_PROTOCOL {
  static constexpr EFI_GUID Guid = "8A91B1E1-56C7-4ADC-ABEB-1C2CA1729EFF"_guid;

  /// Finishes POST and boots. Returns only from the hand-over flow, or when called again from inside setup.
  EFI_STATUS(EFIAPI* RunPostBootFlow)();
  EFI_STATUS(EFIAPI* DisplayPostMessage)(const char16_t* Text);
  EFI_STATUS(EFIAPI* DisplayPostText)(const char16_t* Text, PostTextMode Mode);
  EFI_STATUS(EFIAPI* DrawPostGraphicsText)
  (const char16_t* Text, intptr_t X, intptr_t Y, Placement Where, EFI_GRAPHICS_OUTPUT_BLT_PIXEL Foreground,
   EFI_GRAPHICS_OUTPUT_BLT_PIXEL Background);
  PostOperation::MessageBox* ShowPostMessageBox;
  /// Leaves the logo for the text screen.
  EFI_STATUS(EFIAPI* SwitchToPostScreen)();
  EFI_STATUS(EFIAPI* SetPostCursor)(size_t Column, size_t Row);
  EFI_STATUS(EFIAPI* GetPostCursor)(size_t* Column, size_t* Row);
  PostOperation::StartProgressBar* StartPostProgressBar;
  PostOperation::StepProgressBar* StepPostProgressBar;
  PostOperation::GetStatus* GetPostStatus;
  PostOperation::InfoBox* ShowPostInfoBox;
  EFI_STATUS(EFIAPI* SetPostTextAttribute)(uint8_t Attribute);
  PostOperation::PopupMenu* ShowPostPopupMenu;
  PostOperation::MessageBoxEx* ShowPostMessageBoxEx;
  PostOperation::ProgressBox* ShowPostProgressBox;
  EFI_STATUS(EFIAPI* GetPostTextAttribute)(uint8_t* Attribute);
  PostOperation::InputBox* ShowPostInputBox;
};
static_assert(sizeof(POST_MANAGER_PROTOCOL) == 18 * sizeof(void*));
