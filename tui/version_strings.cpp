#include "tui/version_strings.h"

#include "engine/strings/languages.h"
#include "engine/strings/strings.h"
#include "platform/uefi/text/print.h"
#include "resources/string_ids.h"

namespace {

// The lines print these in hexadecimal, so they read as written.
constexpr unsigned MajorVersion = 0x1;
constexpr unsigned MinorVersion = 0x00;
constexpr unsigned BuildNumber = 0x0001;
constexpr unsigned BuildYear = 0x2018;

bool FormatInPlace(EFI_STRING_ID Id, std::string_view Language, auto... Arguments) {
  const auto Pattern = FindHiiString(gEngineHiiHandle, Id, Language);
  if (Pattern) NewOrSetString(gEngineHiiHandle, Id, Language, Format(*Pattern, Arguments...));
  return Pattern.has_value();
}

}  // namespace

void FormatVersionStrings() {
  for (const auto& Language : LanguageTable()) {
    if (!FormatInPlace(Str::VersionLine, Language.AsciiCode, MajorVersion, MinorVersion, BuildNumber, BuildYear)) break;
    if (!FormatInPlace(Str::TitleLine, Language.AsciiCode, BuildYear)) break;
  }
}
