// What a page hands to a control and gets back from it: a value, its type, and the format that limits it.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/uefi/base.h"

enum VALUE_TYPE : uint8_t {
  VALUE_NONE,
  VALUE_U8,
  VALUE_U16,
  VALUE_U32,
  VALUE_U64,
  VALUE_I8,
  VALUE_I16,
  VALUE_I32,
  VALUE_I64,
  VALUE_TEXT,
  VALUE_PASSWORD,
  VALUE_READ_ONLY_TEXT,  // Shown as a text, never parsed back.
  VALUE_OPTION,          // An index into the control's OPTION_LIST.
  VALUE_OPTION_ITEM,     // The text of one option that has a node to itself.
  VALUE_CHECKBOX,
  VALUE_DATE,
  VALUE_TIME,
  VALUE_SHORT_TIME,
};

constexpr bool IsNumber(VALUE_TYPE Type) { return Type >= VALUE_U8 && Type <= VALUE_I64; }
constexpr bool IsSignedNumber(VALUE_TYPE Type) { return Type >= VALUE_I8 && Type <= VALUE_I64; }

// The ids of a reorderable container's items, first to last.
using ItemOrder = std::vector<uint16_t>;

// Nothing, a number (also an option index or a check box), a text, a date and time, or an order of items.
// Asking for what it does not hold gives zero, an empty text, null or an empty order.
class ControlValue {
 public:
  ControlValue() = default;
  template <std::integral T>
  ControlValue(T Number) : mHeld(static_cast<uint64_t>(Number)) {}
  ControlValue(std::u16string Text) : mHeld(std::move(Text)) {}
  ControlValue(std::u16string_view Text) : mHeld(std::u16string(Text)) {}
  ControlValue(const char16_t* Text) : mHeld(std::u16string(Text)) {}
  ControlValue(const EFI_TIME& Time) : mHeld(Time) {}
  ControlValue(ItemOrder Order) : mHeld(std::move(Order)) {}

  // Reads a question's storage. A text ends at its terminator or at the end of the bytes.
  static ControlValue FromBytes(std::span<const uint8_t> Storage, VALUE_TYPE Type);

  // The value as a question of Width bytes stores it: a number or a text, cut or padded with zeros.
  std::vector<uint8_t> ToBytes(size_t Width) const;

  explicit operator bool() const { return !std::holds_alternative<std::monostate>(mHeld); }

  bool operator==(const ControlValue&) const = default;

  // Negative numbers are in two's complement.
  uint64_t Number() const;
  std::u16string_view Text() const;
  const EFI_TIME* Time() const { return std::get_if<EFI_TIME>(&mHeld); }
  std::span<const uint16_t> Order() const;

 private:
  std::variant<std::monostate, uint64_t, std::u16string, EFI_TIME, ItemOrder> mHeld;
};

enum class DisplayBase : uint8_t { SignedDecimal, UnsignedDecimal, Hexadecimal };

// How many characters a text or a password may have.
struct LENGTH_RANGE {
  uint16_t MinLength = 0;
  uint16_t MaxLength = 0;
};

// The limits of a number of any width. The control's VALUE_TYPE says how many of their bits count, and whether they
// are signed.
struct NUMERIC_RANGE {
  uint64_t Minimum = 0;
  uint64_t Maximum = 0;
  uint64_t Step = 0;
  DisplayBase Base = DisplayBase::UnsignedDecimal;
  uint8_t MinDigits = 0;  // A shorter number is shown with leading zeros, as the fields of a clock are.
};

// The texts of a list's options. Copies share them until one of them is changed: a page may give one long list to a
// great many controls.
class OptionTexts {
 public:
  using value_type = std::u16string;
  using const_iterator = std::vector<std::u16string>::const_iterator;
  using iterator = const_iterator;

  OptionTexts() = default;
  OptionTexts(std::vector<std::u16string> Texts)
      : mTexts(std::make_shared<std::vector<std::u16string>>(std::move(Texts))) {}
  OptionTexts(std::initializer_list<std::u16string> Texts) : OptionTexts(std::vector(Texts)) {}

  size_t size() const { return mTexts ? mTexts->size() : 0; }
  bool empty() const { return size() == 0; }
  const std::u16string& operator[](size_t Index) const { return (*mTexts)[Index]; }
  const std::u16string& back() const { return mTexts->back(); }
  const_iterator begin() const { return mTexts ? mTexts->cbegin() : const_iterator{}; }
  const_iterator end() const { return mTexts ? mTexts->cend() : const_iterator{}; }
  operator std::span<const std::u16string>() const { return mTexts ? *mTexts : std::span<const std::u16string>{}; }
  operator std::vector<std::u16string>() const { return mTexts ? *mTexts : std::vector<std::u16string>{}; }

  void push_back(std::u16string Text) {
    if (!mTexts || mTexts.use_count() > 1) {
      mTexts = std::make_shared<std::vector<std::u16string>>(mTexts ? *mTexts : std::vector<std::u16string>{});
    }
    mTexts->push_back(std::move(Text));
  }

  bool operator==(const OptionTexts& Other) const { return mTexts == Other.mTexts || std::ranges::equal(*this, Other); }

 private:
  std::shared_ptr<std::vector<std::u16string>> mTexts;
};

struct OPTION_LIST {
  OptionTexts Options;                       // An option without a string has an empty text.
  std::optional<std::u16string> Title = {};  // A drop-down shows it in place of the chosen option.
};

using ControlFormat = std::variant<std::monostate, LENGTH_RANGE, NUMERIC_RANGE, OPTION_LIST>;

// The kind of format that a page builds for a control.
enum FORMAT_TYPE : uint8_t {
  FORMAT_NONE,
  FORMAT_DATE_FIELD,
  FORMAT_LENGTH,
  FORMAT_OPTIONS,
  FORMAT_INT8,
  FORMAT_INT16,
  FORMAT_INT32,
  FORMAT_INT64,
  FORMAT_UINT8,
  FORMAT_UINT16,
  FORMAT_UINT32,
  FORMAT_UINT64,
};

enum ITEM_STATE : uint8_t {
  ITEM_STATE_NORMAL,
  ITEM_STATE_GRAYED,  // Shown, but takes no focus and no input.
  ITEM_STATE_HIDDEN,
};
