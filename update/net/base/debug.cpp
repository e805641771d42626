#include "update/net/base/debug.h"

#include "platform/uefi/system/status_text.h"

void NetDebugWrite(std::string_view Pattern, std::initializer_list<PrintArgument> Arguments) {
  constexpr size_t MaxLength = 2007;
  constexpr std::string_view Overflow = "... DEBUG BUFFER OVERFLOW!!!\n";
  constexpr uint32_t UnspecifiedSoftware = 0x03000000;

  if (Pattern.empty()) return;  // A step that has nothing to say.
  std::string Text = Narrow(FormatList(Widen(Pattern), Arguments));
  if (Text.size() >= MaxLength) Text.replace(MaxLength - Overflow.size(), Text.npos, Overflow);
  const EFI_STATUS_CODE_STRING_DATA Data{.Ascii = Text.c_str()};
  ReportStatusCode(EFI_DEBUG_CODE, UnspecifiedSoftware, &Data.Header);
}

EFI_STATUS TraceFailure(EFI_STATUS Status, std::string_view Pattern) {
  if (EFI_ERROR(Status)) NetDebugPrint(Pattern, Status);
  return Status;
}

std::string Dotted(const EFI_IPv4_ADDRESS& Address) {
  return FormatAscii("%d.%d.%d.%d", Address[0], Address[1], Address[2], Address[3]);
}

std::string HexDump(ByteSpan Data) {
  constexpr std::string_view Digits = "0123456789abcdef";
  std::string Text;
  for (const uint8_t Byte : Data) Text += {Digits[Byte >> 4], Digits[Byte & 0xF], ' '};
  return Text;
}
