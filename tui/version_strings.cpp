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

// False when the language lacks the string.
bool FormatInPlace(EFI_STRING_ID Id, const std::string& Language, auto... Arguments) {
  std::u16string Pattern;
  if (EFI_ERROR(GetHiiStringBuffer(gEngineHiiHandle, Id, Language, Pattern))) return false;
  NewOrSetString(gEngineHiiHandle, Id, Language, Format(Pattern, Arguments...));
  return true;
}

}  // namespace

void FormatVersionStrings() {
  for (const auto& Language : LanguageTable()) {
    if (!FormatInPlace(Str::VersionLine, Language.AsciiCode, MajorVersion, MinorVersion, BuildNumber, BuildYear)) break;
    if (!FormatInPlace(Str::TitleLine, Language.AsciiCode, BuildYear)) break;
  }
}
