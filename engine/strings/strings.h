// HII strings: reading one in the best language that its package has, and writing one in all setup languages.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/strings/hii_protocols.h"

// No string; also the result of a failed write.
constexpr EFI_STRING_ID InvalidStringId = 0xFFFF;

// Tries Language (empty: the setup language), "PlatformLang", "en-US", then any language that has the string. A text
// of the setup language that a text console without a screen cannot show is read in English.
std::optional<std::u16string> FindHiiString(EFI_HII_HANDLE Handle, EFI_STRING_ID Id, std::string_view Language = {});
// The languages that the package has strings in.
std::vector<std::string> GetPackageLanguages(EFI_HII_HANDLE Handle);
// In that language alone, into the caller's buffer, which grows once when it is too small.
EFI_STATUS GetHiiStringBuffer(EFI_HII_HANDLE Handle, EFI_STRING_ID Id, const std::string& Language,
                              std::u16string& Buffer);
// The same as FindHiiString, with an empty text for a missing string.
std::u16string GetHiiString(EFI_HII_HANDLE Handle, EFI_STRING_ID Id, std::string_view Language = {});
// One of the program's own texts.
std::u16string GetHiiString(EFI_STRING_ID Id);
// The same, or the English where the program's texts are not registered, as in a bare toolkit program.
std::u16string GetHiiStringOr(EFI_STRING_ID Id, std::u16string_view English);
// Goes by what "PlatformLang" holds now, rather than by the setup language.
std::optional<std::u16string> GetStringInPlatformLanguage(EFI_HII_HANDLE Handle, EFI_STRING_ID Id);

// Sets the text in one language; Id 0 makes a new string. Returns the id.
EFI_STRING_ID NewOrSetString(EFI_HII_HANDLE Handle, EFI_STRING_ID Id, std::string_view Language,
                             std::u16string_view Text);
// A new string that reads as Text whichever language is chosen.
EFI_STRING_ID SetStringAllLanguages(EFI_HII_HANDLE Handle, std::u16string_view Text);
// The same for an existing string; Id 0 makes a new one.
EFI_STRING_ID NewStringAllLanguages(EFI_HII_HANDLE Handle, EFI_STRING_ID Id, std::u16string_view Text);
// Blanks a string, so that typed text does not stay in the HII database.
void ReleaseStringAllLanguages(EFI_HII_HANDLE Handle, EFI_STRING_ID Id);

// The texts of one language of a package list made whole.
struct LanguageTexts {
  std::string Language;
  std::vector<std::u16string> Texts;
};

// A package list of texts alone, made in one call: a string written into a package costs as much as the package
// already holds, so a long list written one string at a time takes time that grows with its square. Its strings are
// 1, 2, ... in the order of each language's texts. Null when the database refuses it.
EFI_HII_HANDLE NewTextPackageList(const EFI_GUID& Guid, std::span<const LanguageTexts> Languages);
// Counts those lists: a new one may get the handle of one removed, so a reader that keeps their texts by handle and
// token reads them again when this changes.
uint32_t TextPackageListsMade();
