// The languages that setup offers, and the one that it speaks.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/uefi/base.h"

constexpr std::string_view DefaultLanguage = "en-US";

struct LANGUAGE_ENTRY {
  std::string AsciiCode;
  std::u16string UnicodeCode;
  std::u16string DisplayName;   // In the language itself.
  EFI_STRING_ID NameToken = 0;  // DisplayName in the engine's package, the same in all languages.
};

// The language question's value is an index into this table. Readers go through LanguageTable().
extern std::vector<LANGUAGE_ENTRY> gLanguageTable;

// From "PlatformLangCodes", else "PlatformLang", else English alone.
void BuildLanguageTable();
// Writing the names into the package is slow, and a boot that shows no setup never reads them: the table is built
// again on its next read, from the variables as they are then.
void BuildLanguageTableOnNextUse();
// gLanguageTable, built first when that is due.
std::vector<LANGUAGE_ENTRY>& LanguageTable();
// The table's codes, which a string written in every setup language needs, without building the table for them.
std::vector<std::string> SetupLanguageCodes();

// The setup language. A front end assigns to it when the user picks another; empty means "not read yet".
extern std::string gPlatformLangCache;

// gPlatformLangCache, filled from "PlatformLang" on first use; English while that variable is missing.
std::string GetSetupLanguage();
// What "PlatformLang" holds now; empty when it is missing.
std::string ReadPlatformLanguage();
// The text of a stored language variable, up to its terminator.
std::string LanguageCodeOf(ByteSpan Value);

// The non-empty codes of a ';'-separated list.
std::vector<std::string> SplitLanguageCodes(std::string_view List);
// The code that suits the first candidate to have a full match or, failing that, the same primary language.
// Empty when none does.
std::string PickBestLanguage(std::span<const std::string> Supported,
                             std::initializer_list<std::string_view> Candidates);
