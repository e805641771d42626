/*
 * Checks the on-screen keypad by its geometry and its pixels: MakeKeypadLayout gives the keys,
 * FindKeypadKey maps a point to one, and DrawKeypad paints them into a buffer of the layout's
 * size.
 */
#include "board/keypad/keypad_layout.h"

#include <gmock/gmock.h>

namespace {

using namespace Board;

TEST(Keypad, KeysCoverTheLayoutWithGapsBetween) {
  const KeypadLayout Digits = MakeKeypadLayout(InputPanelLayout::Digits);
  EXPECT_EQ(std::pair(Digits.Width, Digits.Height), std::pair(152u, 168u));
  ASSERT_EQ(Digits.Keys.size(), 12u);
  // Points on both sides of the key edges. A key is 44 pixels wide behind a margin of 6, so 7
  // covers x from 6 to 49 and x 50 is in the gap. Columns are 48 apart, which gives the width: 6 +
  // 2 * 48 + 44 + 6 = 152.
  const struct {
    int32_t X, Y;
    std::optional<char16_t> Typed;
  } Cases[] = {{6, 6, u'7'},    {49, 41, u'7'},    {50, 6, std::nullopt},   {5, 6, std::nullopt},
               {60, 100, u'2'}, {145, 161, u'\r'}, {146, 161, std::nullopt}};
  for (const auto& [X, Y, Typed] : Cases) {
    const auto Key = FindKeypadKey(Digits, X, Y);
    EXPECT_EQ(Key ? std::optional(Digits.Keys[*Key].Character) : std::nullopt, Typed) << X << "," << Y;
  }

  const KeypadLayout Keyboard = MakeKeypadLayout(InputPanelLayout::Keyboard);
  EXPECT_EQ(Keyboard.Keys.size(), 40u);
  EXPECT_TRUE(MakeKeypadLayout(InputPanelLayout::None).Keys.empty());
  EXPECT_EQ(MakeKeypadLayout(InputPanelLayout::None).Width, Keyboard.Width);
}

TEST(Keypad, ThePressedKeyIsLit) {
  const KeypadLayout Digits = MakeKeypadLayout(InputPanelLayout::Digits);
  std::vector<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> Pixels(size_t{Digits.Width} * Digits.Height);
  const auto At = [&](int32_t X, int32_t Y) { return Pixels[size_t(Y) * Digits.Width + X]; };
  DrawKeypad(Digits, std::nullopt, Pixels);
  const EFI_GRAPHICS_OUTPUT_BLT_PIXEL Plain = At(8, 8);
  DrawKeypad(Digits, 0, Pixels);
  EXPECT_NE(At(8, 8).Blue, Plain.Blue);
  // One column further is the neighbouring key, which must keep its plain colour.
  EXPECT_EQ(At(8 + 48, 8).Blue, Plain.Blue);
  // Too small a buffer is left alone.
  std::vector<EFI_GRAPHICS_OUTPUT_BLT_PIXEL> Short(10, {1, 2, 3, 4});
  DrawKeypad(Digits, 0, Short);
  EXPECT_EQ(Short[0].Blue, 1);
}

}  // namespace
