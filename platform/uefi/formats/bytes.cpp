#include "platform/uefi/formats/bytes.h"

namespace {

template <typename Char>
std::basic_string<Char> ReadTerminated(ByteReader& In) {
  std::basic_string<Char> Text;
  while (const Char Next = In.Read<Char>()) Text += Next;
  return Text;
}

template <typename Char>
std::basic_string<Char> ReadField(ByteReader& In, size_t Characters) {
  if (Characters > In.Remaining() / sizeof(Char)) {
    In.Fail();
    return {};
  }
  ByteReader Field{In.Bytes(Characters * sizeof(Char))};
  return ReadTerminated<Char>(Field);
}

}  // namespace

uint64_t ByteReader::Uint(size_t Width) {
  uint64_t Value = 0;
  if (Width > sizeof(Value)) Fail();
  if (const ByteSpan Source = Bytes(Width); !Source.empty()) std::memcpy(&Value, Source.data(), Source.size());
  return Value;
}

std::u16string ByteReader::Utf16Z() { return ReadTerminated<char16_t>(*this); }
std::string ByteReader::AsciiZ() { return ReadTerminated<char>(*this); }
std::u16string ByteReader::Utf16Field(size_t Characters) { return ReadField<char16_t>(*this, Characters); }
std::string ByteReader::AsciiField(size_t Characters) { return ReadField<char>(*this, Characters); }

ByteWriter& ByteWriter::Append(ByteSpan Data) {
  mData.insert(mData.end(), Data.begin(), Data.end());
  return *this;
}

ByteWriter& ByteWriter::Zeros(size_t Count) {
  mData.resize(mData.size() + Count);
  return *this;
}
