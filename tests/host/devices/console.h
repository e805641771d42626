// The screen, the text console and the keyboard. Each is connected by the first use of its accessor.
#pragma once

#include <deque>
#include <string>

#include "platform/uefi/devices/console.h"
#include "platform/uefi/devices/graphics.h"
#include "tests/host/core/clock.h"

namespace Host {

struct Resolution {
  uint32_t Width;
  uint32_t Height;
};

class Display : public EFI_GRAPHICS_OUTPUT_PROTOCOL {
 public:
  Display();

  // The first mode becomes the current one. At power-on: 1024 x 768, 640 x 480, 800 x 600, 1024 x 600, 1920 x 1080.
  void OfferModes(std::vector<Resolution> Modes);
  uint32_t Width() const { return mInfo.HorizontalResolution; }
  uint32_t Height() const { return mInfo.VerticalResolution; }
  uint32_t At(uint32_t X, uint32_t Y) const { return Pixels.at(size_t{Y} * Width() + X) & 0xFFFFFF; }  // 0xRRGGBB
  // Writes build/screenshots/NAME.png.
  void Save(const std::string& Name) const;

  EFI_HANDLE Handle = nullptr;
  std::vector<uint32_t> Pixels;
  size_t PixelsWritten = 0;

 private:
  EFI_STATUS Select(uint32_t Number);
  EFI_STATUS Transfer(uint32_t* Buffer, EFI_GRAPHICS_OUTPUT_BLT_OPERATION Operation, size_t SourceX, size_t SourceY,
                      size_t TargetX, size_t TargetY, size_t Columns, size_t Rows, size_t Delta);

  std::vector<Resolution> mModes;
  EFI_GRAPHICS_OUTPUT_MODE_INFORMATION mInfo{};
  EFI_GRAPHICS_OUTPUT_PROTOCOL_MODE mMode{.Info = &mInfo, .SizeOfInfo = sizeof(mInfo)};
};
Display& Screen();

// Modes 0 to 3 are 80 x 25, 80 x 50 (not supported), 100 x 31 and 128 x 40.
class TextConsole : public EFI_SIMPLE_TEXT_OUTPUT_PROTOCOL {
 public:
  struct Cell {
    char16_t Character = u' ';  // 0 in the second cell of a wide glyph.
    uint8_t Attribute = EFI_LIGHTGRAY;

    friend bool operator==(const Cell&, const Cell&) = default;
  };

  TextConsole();

  std::u16string Row(size_t Index) const;
  std::string Text() const;  // All rows, in UTF-8.
  bool Shows(std::string_view Wanted) const { return Text().find(Wanted) != std::string::npos; }

  std::vector<std::vector<Cell>> Cells;  // By row, then column.
  std::u16string Written;                // Everything that was ever output.
  bool ShowsAsciiOnly = false;           // As a plain serial terminal: TestString refuses anything else.

 private:
  EFI_STATUS Select(size_t Number);
  void Clear();
  void Put(char16_t Character);
  void NewLine();

  EFI_SIMPLE_TEXT_OUTPUT_MODE mMode{};
};
TextConsole& Console();

// Whether the firmware's font draws a character two cells wide.
constexpr bool IsWideGlyph(char16_t Character) { return Character >= 0x2E80 && Character < 0xFF61; }

class KeyboardDevice {
 public:
  static constexpr Duration KeyPause = 150ms;

  KeyboardDevice();

  // Queue a key and let the firmware run for a moment: Press(u'a'), Press(SCAN_F10).
  void Press(char16_t Character, uint32_t Shift = 0) { Strike({SCAN_NULL, Character}, Shift); }
  void Press(decltype(SCAN_NULL) ScanCode, uint32_t Shift = 0) { Strike({ScanCode, CHAR_NULL}, Shift); }
  void Type(std::u16string_view Text);
  void Strike(EFI_INPUT_KEY Key, uint32_t Shift);
  // Only queues it.
  void Queue(EFI_INPUT_KEY Key, uint32_t Shift = 0);

  std::deque<EFI_KEY_DATA> Waiting;

 private:
  friend KeyboardDevice& Keyboard();
  void Connect();
  EFI_STATUS Read(EFI_KEY_DATA& Key);

  EFI_SIMPLE_TEXT_INPUT_PROTOCOL mInput{};
  EFI_SIMPLE_TEXT_INPUT_EX_PROTOCOL mInputEx{};
};
KeyboardDevice& Keyboard();

void ConnectConsoles();

}  // namespace Host
