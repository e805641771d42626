/*
 * Checks the conversions between raw values, texts and bytes, then property lists and option tags,
 * all without a running toolkit. The cases sit at the edges: the largest and smallest numbers, one
 * beyond them, empty or cut-off input and storage of odd length.
 */
#include <gtest/gtest.h>

#include "gui/toolkit/controls/choices/option_tags.h"
#include "gui/toolkit/values/properties.h"
#include "gui/toolkit/values/value_converter.h"

namespace {

using enum DisplayBase;

TEST(Values, NumbersSurviveTheRoundTripThroughText) {
  const struct {
    uint64_t Bits;
    VALUE_TYPE Type;
    DisplayBase Base;
    std::u16string_view Text;
  } Cases[] = {
      {0, VALUE_U8, UnsignedDecimal, u"0"},
      {0xFB, VALUE_I8, SignedDecimal, u"-5"},
      {0x1FF, VALUE_U8, Hexadecimal, u"FF"},
      {UINT64_MAX, VALUE_U64, UnsignedDecimal, u"18446744073709551615"},
      {uint64_t{1} << 63, VALUE_I64, SignedDecimal, u"-9223372036854775808"},
  };
  for (const auto& [Bits, Type, Base, Text] : Cases) {
    EXPECT_EQ(CValueConverter::ValueToText(Bits, Type, Base), Text);
    // The result is compared with the number as its type reads it, not with Bits: for VALUE_U8,
    // 0x1FF is only 0xFF, and the text never held the rest.
    EXPECT_EQ(CValueConverter::TextToValue(Text, Type, Base).Number(), CValueConverter::ReadNumber(Bits, Type));
  }
}

TEST(Values, BadNumbersGiveNoValue) {
  // A leading space is skipped and reading stops at the first letter, yet a hexadecimal number
  // with the prefix 0x gives no value at all.
  EXPECT_EQ(CValueConverter::TextToValue(u" 12ab", VALUE_U8, UnsignedDecimal).Number(), 12u);
  EXPECT_FALSE(CValueConverter::TextToValue(u"0x1F", VALUE_U8, Hexadecimal));
  for (const DisplayBase Base : {UnsignedDecimal, Hexadecimal}) {
    EXPECT_FALSE(CValueConverter::TextToValue(u"", VALUE_U8, Base));
    EXPECT_FALSE(CValueConverter::TextToValue(u"-", VALUE_I8, Base));
  }
  // One more than the largest unsigned number, and below it one more than the largest signed one:
  // both must fail, not wrap round.
  EXPECT_FALSE(CValueConverter::TextToValue(u"18446744073709551616", VALUE_U64, UnsignedDecimal));
  EXPECT_FALSE(CValueConverter::TextToValue(u"9223372036854775808", VALUE_I64, SignedDecimal));
}

TEST(Values, StoredTextsEndWithTheirStorage) {
  // Five bytes hold two UTF-16 units and half a third, which is dropped.
  const std::vector<uint8_t> Full = {'a', 0, 'b', 0, 'c'};
  EXPECT_EQ(ControlValue::FromBytes(Full, VALUE_TEXT).Text(), u"ab");
  // Bytes run from low to high; a short text is filled up with zeros, and -2 keeps its two's
  // complement in two bytes.
  EXPECT_EQ(ControlValue(u"a").ToBytes(4), (std::vector<uint8_t>{'a', 0, 0, 0}));
  EXPECT_EQ(ControlValue(-2).ToBytes(2), (std::vector<uint8_t>{0xFE, 0xFF}));
}

TEST(Values, DatesPutTheMonthFirst) {
  constexpr EFI_TIME Time{.Year = 2024, .Month = 3, .Day = 27, .Hour = 7, .Minute = 5, .Second = 9};
  EXPECT_EQ(CValueConverter::ValueToText(Time, VALUE_DATE), u"03/27/2024");
  EXPECT_EQ(CValueConverter::ValueToText(Time, VALUE_TIME), u"07:05:09");
  EXPECT_EQ(CValueConverter::ValueToText(Time, VALUE_SHORT_TIME), u"07:05");
}

TEST(Properties, OnlyLengthsAreScaledAndTheLastOneHolds) {
  PropertyList List;
  // Widths grow by 1.875 and heights by 1.40625: 512 becomes 960 and 768 becomes 1080. X is given
  // twice and the later value wins; the colour stays as it is.
  for (const auto& Property : {Prop::X(1), Prop::X(512), Prop::Height(768), Prop::TextColour(0xFF102030)}) {
    List.Append(Property.Scaled(1920 / 1024.0, 1080 / 768.0));
  }
  EXPECT_EQ(List.Get(Prop::X), 960);
  EXPECT_EQ(List.Get(Prop::Height), 1080);
  EXPECT_EQ(List.Get(Prop::TextColour), 0xFF102030);
  EXPECT_FALSE(List.Get(Prop::Y));
}

TEST(OptionTags, NeverReadBeyondTheText) {
  for (const std::u16string_view Tag : {u"[:C,FF,FF112233,80445566]Short", u"[:L,FF,RED__]Short"}) {
    for (size_t Length = 0; Length <= Tag.size(); ++Length) {
      // An own copy of exactly Length units, so that an address sanitizer can notice a read past
      // the end, which the full literal would hide.
      const std::vector<char16_t> Exact(Tag.begin(), Tag.begin() + Length);
      const std::u16string_view Text(Exact.data(), Length);
      const auto Colour = ParseColourTag(Text);
      const auto Lock = ParseLockTag(Text);
      const std::u16string_view Shown = Colour ? Colour->Text : Lock ? Lock->Text : u"";
      // A tag that is cut off shows nothing. The first one is 25 long: at Length 20 the rest is
      // empty, at 28 it is "Sho".
      EXPECT_EQ(Shown, Text.substr(std::min(Tag.find(u']') + 1, Length)));
    }
  }
}

}  // namespace
