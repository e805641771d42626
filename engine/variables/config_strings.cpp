#include "engine/variables/config_strings.h"

#include <algorithm>

#include "engine/numbers.h"
#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/text/print.h"

namespace {

constexpr std::u16string_view LowerDigits = u"0123456789abcdef";
constexpr std::u16string_view UpperDigits = u"0123456789ABCDEF";
constexpr size_t DigitsPerCharacter = 4;
constexpr size_t NotFound = std::u16string_view::npos;

// A longer value of a name/value store is text.
constexpr size_t MaxNumberWidth = sizeof(uint64_t);

void AppendHex(std::u16string& Text, unsigned Value, size_t Count, std::u16string_view Digits) {
  while (Count--) Text += Digits[(Value >> 4 * Count) & 0xF];
}

std::u16string TextToHex(std::u16string_view Text, std::u16string_view Digits) {
  std::u16string Hex;
  for (const char16_t Character : Text) AppendHex(Hex, Character, DigitsPerCharacter, Digits);
  return Hex;
}

std::u16string_view LeadingHexDigits(std::u16string_view Text) {
  size_t Count = 0;
  while (Count < Text.size() && HexDigitValue(Text[Count])) ++Count;
  return Text.substr(0, Count);
}

// Splits off the text up to the next '&'.
std::u16string_view TakeElement(std::u16string_view& Text) {
  const std::u16string_view Element = Text.substr(0, Text.find(u'&'));
  Text.remove_prefix(std::min(Element.size() + 1, Text.size()));
  return Element;
}

// The digits of "KEY=digits"; nothing for any other element.
std::optional<std::u16string_view> DigitsOf(std::u16string_view Element, std::u16string_view Key) {
  if (!Element.starts_with(Key)) return std::nullopt;
  Element.remove_prefix(Key.size());
  if (Element.empty() || LeadingHexDigits(Element).size() != Element.size()) return std::nullopt;
  return Element;
}

// Small enough that an offset plus a width cannot overflow.
std::optional<size_t> SizeOf(std::u16string_view Element, std::u16string_view Key) {
  auto Digits = DigitsOf(Element, Key);
  if (!Digits) return std::nullopt;
  Digits->remove_prefix(std::min(Digits->find_first_not_of(u'0'), Digits->size()));
  if (Digits->size() > 2 * sizeof(uint32_t)) return std::nullopt;
  return ParseNumber(*Digits, NumberMode::Hexadecimal);
}

}  // namespace

std::u16string BytesToHexString(ByteSpan Data) {
  std::u16string Hex;
  for (const uint8_t Byte : Data) AppendHex(Hex, Byte, 2, LowerDigits);
  return Hex;
}

std::u16string NameToHexString(std::u16string_view Name) { return TextToHex(Name, LowerDigits); }

std::u16string BufferToHexString(ByteSpan Data) {
  std::u16string Hex;
  for (auto Byte = Data.rbegin(); Byte != Data.rend(); ++Byte) AppendHex(Hex, *Byte, 2, UpperDigits);
  return Hex;
}

std::u16string NameValueToHexString(ByteSpan Data) {
  if (Data.size() <= MaxNumberWidth) return BufferToHexString(Data);
  return TextToHex(ByteReader{Data}.Utf16Field(Data.size() / sizeof(char16_t)), UpperDigits);
}

Bytes HexStringToBuffer(std::u16string_view Text) {
  const std::u16string_view Digits = LeadingHexDigits(Text);
  Bytes Data((Digits.size() + 1) / 2);
  for (size_t I = 0; I < Digits.size(); ++I) Data[I / 2] |= *HexDigitValue(Digits.rbegin()[I]) << (I % 2 * 4);
  return Data;
}

std::u16string HexStringToUnicode(std::u16string_view Text) {
  std::u16string Decoded;
  for (auto Digits = LeadingHexDigits(Text); Digits.size() >= DigitsPerCharacter;) {
    Decoded += static_cast<char16_t>(ParseNumber(Digits.substr(0, DigitsPerCharacter), NumberMode::Hexadecimal));
    Digits.remove_prefix(DigitsPerCharacter);
  }
  return Decoded;
}

std::u16string ConstructConfigHeader(const EFI_GUID& Guid, std::u16string_view Name, ByteSpan DevicePath) {
  return u"GUID=" + BytesToHexString(AsBytes(Guid)) + u"&NAME=" + NameToHexString(Name) + u"&PATH=" +
         BytesToHexString(DevicePath);
}

void AppendOffsetWidth(std::u16string& Request, size_t Offset, size_t Width) {
  Request += Format(u"&OFFSET=%x&WIDTH=%x", Offset, Width);
}

bool ValidateConfigResult(std::u16string_view Result, bool IsNameValue) {
  size_t Position = Result.starts_with(u"GUID=") ? 0 : NotFound;
  for (const auto* Key : {u"&NAME=", u"&PATH="}) Position = Result.find(Key, Position);
  if (!IsNameValue) {
    for (const auto* Key : {u"&OFFSET=", u"&WIDTH=", u"&VALUE="}) Position = Result.find(Key, Position);
  }
  return Position != NotFound;
}

std::optional<std::vector<ConfigBlock>> ParseConfigBlocks(std::u16string_view Configuration) {
  std::u16string_view Text = Configuration.substr(0, Configuration.find(u"&GUID="));
  std::vector<ConfigBlock> Blocks;
  while (!Text.empty()) {
    const std::u16string_view Element = TakeElement(Text);
    if (!Element.starts_with(u"OFFSET=")) continue;
    const auto Offset = SizeOf(Element, u"OFFSET=");
    const auto Width = SizeOf(TakeElement(Text), u"WIDTH=");
    const auto Digits = DigitsOf(TakeElement(Text), u"VALUE=");
    if (!Offset || !Width || !Digits) return std::nullopt;
    Bytes Value = HexStringToBuffer(*Digits);
    Value.resize(std::min(Value.size(), *Width));
    Blocks.push_back({*Offset, *Width, std::move(Value)});
  }
  return Blocks;
}

void ApplyConfigBlock(const ConfigBlock& Block, std::span<uint8_t> Window, size_t WindowOffset) {
  const size_t End = std::min(Block.Offset + Block.Width, WindowOffset + Window.size());
  for (size_t At = std::max(Block.Offset, WindowOffset); At < End; ++At) {
    const size_t InBlock = At - Block.Offset;
    Window[At - WindowOffset] = InBlock < Block.Value.size() ? Block.Value[InBlock] : 0;
  }
}

std::optional<Bytes> DecodeBufferResult(std::u16string_view Result, size_t Offset, size_t Width) {
  const auto Blocks = ValidateConfigResult(Result, false) ? ParseConfigBlocks(Result) : std::nullopt;
  if (!Blocks || Blocks->empty()) return std::nullopt;
  Bytes Data(Width);
  for (const ConfigBlock& Block : *Blocks) ApplyConfigBlock(Block, Data, Offset);
  return Data;
}

std::optional<Bytes> DecodeNameValueResult(std::u16string_view Result, std::u16string_view Name, size_t Width) {
  if (!ValidateConfigResult(Result, true)) return std::nullopt;
  const std::u16string Key = u"&" + std::u16string(Name) + u"=";
  const size_t Position = Result.find(Key, Result.find(u"&PATH=") + 1);
  if (Position == NotFound) return std::nullopt;
  const std::u16string_view Digits = Result.substr(Position + Key.size());
  Bytes Data =
      Width <= MaxNumberWidth ? HexStringToBuffer(Digits) : ByteWriter().Utf16Z(HexStringToUnicode(Digits)).Take();
  Data.resize(Width);
  return Data;
}
