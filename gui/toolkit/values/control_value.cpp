#include "gui/toolkit/values/control_value.h"

#include <algorithm>
#include <cstring>

#include "gui/toolkit/values/value_converter.h"

namespace {

template <typename T>
T CopyLeadingBytes(std::span<const uint8_t> Storage) {
  T Result{};
  std::copy_n(Storage.begin(), std::min(Storage.size(), sizeof(T)), reinterpret_cast<uint8_t*>(&Result));
  return Result;
}

std::u16string ReadText(std::span<const uint8_t> Storage) {
  std::u16string Text;
  for (; Storage.size() >= sizeof(char16_t); Storage = Storage.subspan(sizeof(char16_t))) {
    const auto Character = CopyLeadingBytes<char16_t>(Storage);
    if (Character == 0) break;
    Text += Character;
  }
  return Text;
}

}  // namespace

ControlValue ControlValue::FromBytes(std::span<const uint8_t> Storage, VALUE_TYPE Type) {
  switch (Type) {
    case VALUE_NONE: return {};
    case VALUE_TEXT:
    case VALUE_PASSWORD:
    case VALUE_READ_ONLY_TEXT:
    case VALUE_OPTION_ITEM: return ReadText(Storage);
    case VALUE_DATE:
    case VALUE_TIME:
    case VALUE_SHORT_TIME: return CopyLeadingBytes<EFI_TIME>(Storage);
    default: return CValueConverter::ReadNumber(CopyLeadingBytes<uint64_t>(Storage), Type);
  }
}

std::vector<uint8_t> ControlValue::ToBytes(size_t Width) const {
  std::vector<uint8_t> Storage(Width);
  const auto Store = [&](const void* Source, size_t Size) {
    std::copy_n(static_cast<const uint8_t*>(Source), std::min(Size, Width), Storage.begin());
  };
  if (const auto* Bits = std::get_if<uint64_t>(&mHeld)) Store(Bits, sizeof *Bits);
  if (const auto* Held = std::get_if<std::u16string>(&mHeld)) Store(Held->data(), Held->size() * sizeof(char16_t));
  return Storage;
}

uint64_t ControlValue::Number() const {
  const auto* Held = std::get_if<uint64_t>(&mHeld);
  return Held ? *Held : 0;
}

std::u16string_view ControlValue::Text() const {
  const auto* Held = std::get_if<std::u16string>(&mHeld);
  return Held ? std::u16string_view(*Held) : std::u16string_view();
}

std::span<const uint16_t> ControlValue::Order() const {
  const auto* Held = std::get_if<ItemOrder>(&mHeld);
  return Held ? std::span<const uint16_t>(*Held) : std::span<const uint16_t>();
}
