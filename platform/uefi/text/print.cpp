#include "platform/uefi/text/print.h"

#include <algorithm>

namespace {

using Kind = PrintArgument::Kind;

constexpr size_t MaxFieldWidth = 1024;  // A pattern from outside must not be able to ask for gigabytes of padding.

constexpr std::string_view ErrorNames[] = {"",
                                           "Load Error",
                                           "Invalid Parameter",
                                           "Unsupported",
                                           "Bad Buffer Size",
                                           "Buffer Too Small",
                                           "Not Ready",
                                           "Device Error",
                                           "Write Protected",
                                           "Out of Resources",
                                           "Volume Corrupt",
                                           "Volume Full",
                                           "No Media",
                                           "Media changed",
                                           "Not Found",
                                           "Access Denied",
                                           "No Response",
                                           "No mapping",
                                           "Time out",
                                           "Not started",
                                           "Already started",
                                           "Aborted",
                                           "ICMP Error",
                                           "TFTP Error",
                                           "Protocol Error",
                                           "Incompatible Version",
                                           "Security Violation",
                                           "CRC Error",
                                           "End of Media",
                                           "",
                                           "",
                                           "End of File",
                                           "Invalid Language",
                                           "Compromised Data"};

std::u16string Digits(uint64_t Value, std::string_view Alphabet) {
  std::u16string Text;
  do {
    Text.insert(Text.begin(), static_cast<char16_t>(Alphabet[Value % Alphabet.size()]));
    Value /= Alphabet.size();
  } while (Value != 0);
  return Text;
}

// A negative number's bits, without the sign extension beyond its own type.
uint64_t OwnBits(const PrintArgument& Argument) {
  const bool IsShort = Argument.Type == Kind::Signed && Argument.Size < sizeof(uint64_t);
  return IsShort ? Argument.Number & ((uint64_t{1} << 8 * Argument.Size) - 1) : Argument.Number;
}

std::u16string Decimal(uint64_t Value) { return Digits(Value, "0123456789"); }

std::u16string GuidText(const EFI_GUID& Guid) {
  const auto& Tail = Guid.Data4;
  return Format(u"%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", Guid.Data1, Guid.Data2, Guid.Data3, Tail[0],
                Tail[1], Tail[2], Tail[3], Tail[4], Tail[5], Tail[6], Tail[7]);
}

std::u16string Convert(char16_t Conversion, const PrintArgument& Argument) {
  if (Argument.Type == Kind::Narrow) return Widen({static_cast<const char*>(Argument.Data), Argument.Size});
  if (Argument.Type == Kind::Wide)
    return std::u16string{std::u16string_view{static_cast<const char16_t*>(Argument.Data), Argument.Size}};
  if (Argument.Type == Kind::Guid) return GuidText(*static_cast<const EFI_GUID*>(Argument.Data));
  switch (Conversion) {
    case u'c': return std::u16string(1, static_cast<char16_t>(OwnBits(Argument)));
    case u'u': return Decimal(OwnBits(Argument));
    case u'x': return Digits(OwnBits(Argument), "0123456789abcdef");
    case u'X':
    case u'p': return Digits(OwnBits(Argument), "0123456789ABCDEF");
    case u'r':
      return StatusName(Argument.Number).empty() ? Convert(u'X', Argument) : Widen(StatusName(Argument.Number));
    default:
      const bool Negative = Argument.Type == Kind::Signed && static_cast<int64_t>(Argument.Number) < 0;
      return Negative ? u"-" + Decimal(0 - Argument.Number) : Decimal(Argument.Number);
  }
}

class Printer {
 public:
  Printer(std::u16string_view Pattern, std::span<const PrintArgument> Arguments)
      : mPattern{Pattern}, mArguments{Arguments} {}

  std::u16string Run() {
    std::u16string Text;
    while (!mPattern.empty()) {
      const char16_t Character = NextCharacter();
      if (Character != u'%' || Take(u'%')) {
        Text += Character;
      } else {
        Text += Field();
      }
    }
    return Text;
  }

 private:
  char16_t NextCharacter() {
    if (mPattern.empty()) return 0;
    const char16_t Character = mPattern.front();
    mPattern.remove_prefix(1);
    return Character;
  }

  bool Take(char16_t Expected) { return mPattern.starts_with(Expected) && NextCharacter(); }

  PrintArgument NextArgument() { return mUsed < mArguments.size() ? mArguments[mUsed++] : PrintArgument{""}; }

  size_t Count() {
    if (Take(u'*')) return std::min<size_t>(NextArgument().Number, MaxFieldWidth);
    size_t Value = 0;
    while (!mPattern.empty() && mPattern.front() >= u'0' && mPattern.front() <= u'9') {
      Value = std::min(Value * 10 + (NextCharacter() - u'0'), MaxFieldWidth);
    }
    return Value;
  }

  std::u16string Field() {
    const bool LeftAligned = Take(u'-');
    const bool ZeroPadded = Take(u'0');
    const size_t Width = Count();
    const size_t Precision = Take(u'.') ? Count() : std::u16string::npos;
    while (Take(u'l') || Take(u'L')) continue;
    const char16_t Conversion = NextCharacter();
    if (Conversion == 0) return u"%";
    if (std::u16string_view{u"diuxXpcsSagr"}.find(Conversion) == std::u16string_view::npos) return {u'%', Conversion};

    const PrintArgument Argument = NextArgument();
    std::u16string Text = Convert(Conversion, Argument);
    if (Argument.Type == Kind::Narrow || Argument.Type == Kind::Wide) Text.resize(std::min(Text.size(), Precision));
    const size_t Padding = Width - std::min(Width, Text.size());
    if (LeftAligned) return Text.append(Padding, u' ');
    return ZeroPadded ? Text.insert(Text.starts_with(u'-') ? 1 : 0, Padding, u'0') : Text.insert(0, Padding, u' ');
  }

  std::u16string_view mPattern;
  std::span<const PrintArgument> mArguments;
  size_t mUsed = 0;
};

}  // namespace

std::u16string FormatList(std::u16string_view Pattern, std::initializer_list<PrintArgument> Arguments) {
  return Printer{Pattern, Arguments}.Run();
}

std::u16string Widen(std::string_view Ascii) {
  std::u16string Text(Ascii.size(), 0);
  std::ranges::transform(Ascii, Text.begin(), [](char Byte) { return static_cast<uint8_t>(Byte); });
  return Text;
}

std::string Narrow(std::u16string_view Text) { return {Text.begin(), Text.end()}; }

std::string ToUtf8(std::u16string_view Text) {
  std::string Encoded;
  const auto Put = [&](unsigned Byte) { Encoded += static_cast<char>(Byte); };
  for (const unsigned Character : Text) {
    if (Character < 0x80) {
      Put(Character);
      continue;
    }
    if (Character < 0x800) {
      Put(0xC0 | Character >> 6);
    } else {
      Put(0xE0 | Character >> 12);
      Put(0x80 | (Character >> 6 & 0x3F));
    }
    Put(0x80 | (Character & 0x3F));
  }
  return Encoded;
}

std::string_view StatusName(EFI_STATUS Status) {
  if (Status == EFI_SUCCESS) return "Success";
  const uint64_t Code = Status & ~EFI_ERROR_BIT;
  return EFI_ERROR(Status) && Code < std::size(ErrorNames) ? ErrorNames[Code] : "";
}

size_t CopyTerminated(std::span<char16_t> Buffer, std::u16string_view Text) {
  if (Buffer.empty()) return 0;
  const size_t Length = Text.copy(Buffer.data(), Buffer.size() - 1);
  Buffer[Length] = 0;
  return Length;
}
