#include "engine/strings/languages.h"

#include <algorithm>

#include "engine/strings/strings.h"
#include "platform/uefi/text/print.h"
#include "platform/uefi/variable.h"
#include "resources/string_ids.h"

std::vector<LANGUAGE_ENTRY> gLanguageTable;
std::string gPlatformLangCache;

namespace {

bool gLanguageTableDue = true;

constexpr NvramVariable PlatformLang{u"PlatformLang", EFI_GLOBAL_VARIABLE};
constexpr NvramVariable PlatformLangCodes{u"PlatformLangCodes", EFI_GLOBAL_VARIABLE};
constexpr size_t MaxLanguageLength = 39;

std::string ReadText(const NvramVariable& Variable) { return LanguageCodeOf(Variable.Read().value_or(Bytes{})); }

std::vector<std::string> ReadLanguageCodes() {
  std::vector<std::string> Codes = SplitLanguageCodes(ReadText(PlatformLangCodes));
  if (Codes.empty()) Codes = SplitLanguageCodes(ReadPlatformLanguage());
  if (Codes.empty()) Codes.emplace_back(DefaultLanguage);
  return Codes;
}

std::string_view PrimaryLanguage(std::string_view Code) { return Code.substr(0, Code.find('-')); }

const std::string* MatchLanguage(std::span<const std::string> Supported, std::string_view Candidate) {
  const std::string* Partial = nullptr;
  for (const std::string& Code : Supported) {
    if (Code.starts_with(Candidate)) return &Code;
    if (PrimaryLanguage(Code) == PrimaryLanguage(Candidate)) Partial = &Code;
  }
  return Partial;
}

}  // namespace

std::string LanguageCodeOf(ByteSpan Value) { return {Value.begin(), std::ranges::find(Value, 0)}; }

std::string ReadPlatformLanguage() { return ReadText(PlatformLang).substr(0, MaxLanguageLength); }

std::string GetSetupLanguage() {
  if (gPlatformLangCache.empty()) gPlatformLangCache = ReadPlatformLanguage();
  return gPlatformLangCache.empty() ? std::string{DefaultLanguage} : gPlatformLangCache;
}

std::vector<std::string> SplitLanguageCodes(std::string_view List) {
  std::vector<std::string> Codes;
  while (!List.empty()) {
    const std::string_view Code = List.substr(0, List.find(';'));
    if (!Code.empty()) Codes.emplace_back(Code);
    List.remove_prefix(std::min(Code.size() + 1, List.size()));
  }
  return Codes;
}

std::string PickBestLanguage(std::span<const std::string> Supported,
                             std::initializer_list<std::string_view> Candidates) {
  for (const std::string_view Candidate : Candidates) {
    if (const std::string* Match = Candidate.empty() ? nullptr : MatchLanguage(Supported, Candidate)) return *Match;
  }
  return {};
}

void BuildLanguageTable() {
  gLanguageTableDue = false;  // Writing the names reads the table.
  const std::vector<std::string> Codes = ReadLanguageCodes();

  // Adding strings is slow, and the table is asked for twice at every boot.
  if (std::ranges::equal(Codes, gLanguageTable, {}, {}, &LANGUAGE_ENTRY::AsciiCode)) return;

  gLanguageTable.clear();
  for (const std::string& Code : Codes) {
    gLanguageTable.push_back({Code, Widen(Code), GetHiiString(gEngineHiiHandle, Str::LanguageName, Code)});
  }
  // Only a complete table knows all the languages that a name must be written in.
  for (LANGUAGE_ENTRY& Entry : gLanguageTable) {
    Entry.NameToken = SetStringAllLanguages(gEngineHiiHandle, Entry.DisplayName);
  }
}

void BuildLanguageTableOnNextUse() { gLanguageTableDue = true; }

std::vector<LANGUAGE_ENTRY>& LanguageTable() {
  if (gLanguageTableDue) BuildLanguageTable();
  return gLanguageTable;
}

std::vector<std::string> SetupLanguageCodes() {
  if (gLanguageTableDue) return ReadLanguageCodes();
  std::vector<std::string> Codes;
  for (const LANGUAGE_ENTRY& Entry : gLanguageTable) Codes.push_back(Entry.AsciiCode);
  return Codes;
}
