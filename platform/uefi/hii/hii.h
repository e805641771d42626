// The Human Interface Infrastructure: package database, strings, fonts, config routing and the form browser.
#pragma once

#include "platform/uefi/devices/graphics.h"

union EFI_IFR_TYPE_VALUE;

enum EFI_HII_PACKAGE_TYPE : uint8_t {
  EFI_HII_PACKAGE_TYPE_ALL = 0x00,
  EFI_HII_PACKAGE_TYPE_GUID = 0x01,
  EFI_HII_PACKAGE_FORMS = 0x02,
  EFI_HII_PACKAGE_STRINGS = 0x04,
  EFI_HII_PACKAGE_FONTS = 0x05,
  EFI_HII_PACKAGE_IMAGES = 0x06,
  EFI_HII_PACKAGE_SIMPLE_FONTS = 0x07,
  EFI_HII_PACKAGE_DEVICE_PATH = 0x08,
  EFI_HII_PACKAGE_END = 0xDF,
};

struct [[gnu::packed]] EFI_HII_PACKAGE_HEADER {
  uint32_t Length : 24;  // Includes this header.
  uint32_t Type : 8;
};

struct EFI_HII_PACKAGE_LIST_HEADER {
  EFI_GUID PackageListGuid;
  uint32_t PackageLength;  // Includes this header.
};

// On the handle of an image that has a package list among its resources; the interface is that list.
inline constexpr EFI_GUID EFI_HII_PACKAGE_LIST_PROTOCOL_GUID = "6A1EE763-D47A-43B4-AABE-EF1DE2AB56FC"_guid;

// In a string, these switch between glyphs of one and of two cells.
inline constexpr char16_t NARROW_CHAR = 0xFFF0;
inline constexpr char16_t WIDE_CHAR = 0xFFF1;
inline constexpr char16_t NON_BREAKING_CHAR = 0xFFF2;
inline constexpr size_t EFI_GLYPH_WIDTH = 8;
inline constexpr size_t EFI_GLYPH_HEIGHT = 19;

enum EFI_HII_DATABASE_NOTIFY_TYPE : size_t {
  EFI_HII_DATABASE_NOTIFY_NEW_PACK = 1,
  EFI_HII_DATABASE_NOTIFY_REMOVE_PACK = 2,
  EFI_HII_DATABASE_NOTIFY_EXPORT_PACK = 4,
  EFI_HII_DATABASE_NOTIFY_ADD_PACK = 8,
};

using EFI_HII_DATABASE_NOTIFY = EFI_STATUS(EFIAPI*)(uint8_t PackageType, const EFI_GUID* PackageGuid,
                                                    const EFI_HII_PACKAGE_HEADER* Package, EFI_HII_HANDLE Handle,
                                                    EFI_HII_DATABASE_NOTIFY_TYPE Type);

struct EFI_HII_DATABASE_PROTOCOL {
  static constexpr EFI_GUID Guid = "EF9FC172-A1B2-4693-B327-6D32FC416042"_guid;
  using Self = EFI_HII_DATABASE_PROTOCOL;
  EFI_STATUS(EFIAPI* NewPackageList)(Self* This, const void* PackageList, EFI_HANDLE Driver, EFI_HII_HANDLE* Handle);
  EFI_STATUS(EFIAPI* RemovePackageList)(Self* This, EFI_HII_HANDLE Handle);
  EFI_STATUS(EFIAPI* UpdatePackageList)(Self* This, EFI_HII_HANDLE Handle, const void* PackageList);
  EFI_STATUS(EFIAPI* ListPackageLists)
  (Self* This, uint8_t PackageType, const EFI_GUID* PackageGuid, size_t* Size, EFI_HII_HANDLE* Handles);
  EFI_STATUS(EFIAPI* ExportPackageLists)(Self* This, EFI_HII_HANDLE Handle, size_t* Size, void* Buffer);
  EFI_STATUS(EFIAPI* RegisterPackageNotify)
  (Self* This, uint8_t PackageType, const EFI_GUID* PackageGuid, EFI_HII_DATABASE_NOTIFY Notify,
   EFI_HII_DATABASE_NOTIFY_TYPE Type, EFI_HANDLE* Registration);
  EFI_STATUS(EFIAPI* UnregisterPackageNotify)(Self* This, EFI_HANDLE Registration);
  void* FindKeyboardLayouts;
  void* GetKeyboardLayout;
  void* SetKeyboardLayout;
  EFI_STATUS(EFIAPI* GetPackageListHandle)(Self* This, EFI_HII_HANDLE Handle, EFI_HANDLE* Driver);
};

struct EFI_HII_STRING_PROTOCOL {
  static constexpr EFI_GUID Guid = "0FD96974-23AA-4CDC-B9CB-98D17750322A"_guid;
  using Self = EFI_HII_STRING_PROTOCOL;
  EFI_STATUS(EFIAPI* NewString)
  (Self* This, EFI_HII_HANDLE Handle, EFI_STRING_ID* Id, const char* Language, const char16_t* LanguageName,
   const char16_t* Text, const void* FontInfo);
  EFI_STATUS(EFIAPI* GetString)
  (Self* This, const char* Language, EFI_HII_HANDLE Handle, EFI_STRING_ID Id, char16_t* Text, size_t* Size,
   void** FontInfo);
  EFI_STATUS(EFIAPI* SetString)
  (Self* This, EFI_HII_HANDLE Handle, EFI_STRING_ID Id, const char* Language, const char16_t* Text,
   const void* FontInfo);
  EFI_STATUS(EFIAPI* GetLanguages)(Self* This, EFI_HII_HANDLE Handle, char* Languages, size_t* Size);
  EFI_STATUS(EFIAPI* GetSecondaryLanguages)
  (Self* This, EFI_HII_HANDLE Handle, const char* Primary, char* Languages, size_t* Size);
};

struct EFI_IMAGE_OUTPUT {
  uint16_t Width;
  uint16_t Height;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL* Bitmap;
};

inline constexpr uint32_t EFI_HII_OUT_FLAG_WRAP = 0x02;
inline constexpr uint32_t EFI_FONT_INFO_SYS_FONT = 0x01;
inline constexpr uint32_t EFI_FONT_INFO_SYS_SIZE = 0x02;
inline constexpr uint32_t EFI_FONT_INFO_SYS_STYLE = 0x04;

struct EFI_FONT_DISPLAY_INFO {
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL ForegroundColor;
  EFI_GRAPHICS_OUTPUT_BLT_PIXEL BackgroundColor;
  uint32_t FontInfoMask;
  uint32_t FontStyle = 0;
  uint16_t FontSize = 0;
  char16_t FontName[1] = {};
};

struct EFI_HII_ROW_INFO {
  size_t StartIndex;
  size_t EndIndex;
  size_t LineHeight;
  size_t LineWidth;
  size_t BaselineOffset;
};

struct EFI_HII_FONT_PROTOCOL {
  static constexpr EFI_GUID Guid = "E9CA4775-8657-47FC-97E7-7ED65A084324"_guid;
  // Allocates *Image when it is null. The caller frees that, its bitmap and *Rows.
  EFI_STATUS(EFIAPI* StringToImage)
  (EFI_HII_FONT_PROTOCOL* This, uint32_t Flags, const char16_t* Text, const EFI_FONT_DISPLAY_INFO* Look,
   EFI_IMAGE_OUTPUT** Image, size_t X, size_t Y, EFI_HII_ROW_INFO** Rows, size_t* RowCount, size_t* Columns);
  void* StringIdToImage;
  // The caller frees *Glyph and its bitmap.
  EFI_STATUS(EFIAPI* GetGlyph)
  (EFI_HII_FONT_PROTOCOL* This, char16_t Character, const void* DisplayInfo, EFI_IMAGE_OUTPUT** Glyph,
   size_t* Baseline);
  void* GetFontInfo;
};

struct EFI_HII_CONFIG_ROUTING_PROTOCOL {
  static constexpr EFI_GUID Guid = "587E72D7-CC50-4F79-8209-CA291FC1A10F"_guid;
  using Self = EFI_HII_CONFIG_ROUTING_PROTOCOL;
  EFI_STATUS(EFIAPI* ExtractConfig)(Self* This, const char16_t* Request, const char16_t** Progress, char16_t** Results);
  EFI_STATUS(EFIAPI* ExportConfig)(Self* This, char16_t** Results);
  EFI_STATUS(EFIAPI* RouteConfig)(Self* This, const char16_t* Configuration, const char16_t** Progress);
  EFI_STATUS(EFIAPI* BlockToConfig)
  (Self* This, const char16_t* Request, const uint8_t* Block, size_t BlockSize, char16_t** Configuration,
   const char16_t** Progress);
  EFI_STATUS(EFIAPI* ConfigToBlock)
  (Self* This, const char16_t* Configuration, uint8_t* Block, size_t* BlockSize, const char16_t** Progress);
  void* GetAltConfig;
};

enum EFI_BROWSER_ACTION : size_t {
  EFI_BROWSER_ACTION_CHANGING,
  EFI_BROWSER_ACTION_CHANGED,
  EFI_BROWSER_ACTION_RETRIEVE,
  EFI_BROWSER_ACTION_FORM_OPEN,
  EFI_BROWSER_ACTION_FORM_CLOSE,
  EFI_BROWSER_ACTION_SUBMITTED,
  EFI_BROWSER_ACTION_DEFAULT_STANDARD = 0x1000,
  EFI_BROWSER_ACTION_DEFAULT_MANUFACTURING,
};

enum EFI_BROWSER_ACTION_REQUEST : size_t {
  EFI_BROWSER_ACTION_REQUEST_NONE,
  EFI_BROWSER_ACTION_REQUEST_RESET,
  EFI_BROWSER_ACTION_REQUEST_SUBMIT,
  EFI_BROWSER_ACTION_REQUEST_EXIT,
  EFI_BROWSER_ACTION_REQUEST_FORM_SUBMIT_EXIT,
  EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD_EXIT,
  EFI_BROWSER_ACTION_REQUEST_FORM_APPLY,
  EFI_BROWSER_ACTION_REQUEST_FORM_DISCARD,
  EFI_BROWSER_ACTION_REQUEST_RECONNECT,
};

struct EFI_HII_CONFIG_ACCESS_PROTOCOL {
  static constexpr EFI_GUID Guid = "330D4706-F2A0-4E4F-A369-B66FA8D54385"_guid;
  using Self = EFI_HII_CONFIG_ACCESS_PROTOCOL;
  EFI_STATUS(EFIAPI* ExtractConfig)(Self* This, const char16_t* Request, const char16_t** Progress, char16_t** Results);
  EFI_STATUS(EFIAPI* RouteConfig)(Self* This, const char16_t* Configuration, const char16_t** Progress);
  EFI_STATUS(EFIAPI* Callback)
  (Self* This, EFI_BROWSER_ACTION Action, uint16_t QuestionId, uint8_t Type, EFI_IFR_TYPE_VALUE* Value,
   EFI_BROWSER_ACTION_REQUEST* Request);
};

struct EFI_SCREEN_DESCRIPTOR {
  size_t LeftColumn;
  size_t RightColumn;
  size_t TopRow;
  size_t BottomRow;
};

struct EFI_FORM_BROWSER2_PROTOCOL {
  static constexpr EFI_GUID Guid = "B9D4C360-BCFB-4F9B-9298-53C136982258"_guid;
  using Self = EFI_FORM_BROWSER2_PROTOCOL;
  EFI_STATUS(EFIAPI* SendForm)
  (Self* This, const EFI_HII_HANDLE* Handles, size_t Count, const EFI_GUID* FormSet, uint16_t FormId,
   const EFI_SCREEN_DESCRIPTOR* Screen, EFI_BROWSER_ACTION_REQUEST* Request);
  EFI_STATUS(EFIAPI* BrowserCallback)
  (Self* This, size_t* ResultsSize, char16_t* Results, BOOLEAN Retrieve, const EFI_GUID* VariableGuid,
   const char16_t* VariableName);
};
