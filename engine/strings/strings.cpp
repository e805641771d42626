#include "engine/strings/strings.h"

#include <algorithm>

#include "engine/state.h"
#include "engine/strings/color_escapes.h"
#include "engine/strings/languages.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/formats/bytes.h"
#include "platform/uefi/pool.h"

namespace {

using LanguageList = std::vector<std::string>;

uint32_t gTextPackageListsMade = 0;

// Most texts fit, which saves the HII database a second search.
constexpr size_t TypicalTextLength = 128;

// Runs an HII call that fills a caller's buffer with a terminated text, a second time when it asks for more room.
template <class Text>
EFI_STATUS ReadText(Text& Result, auto Read) {
  constexpr size_t CharacterSize = sizeof(typename Text::value_type);
  size_t Size = TypicalTextLength * CharacterSize;
  EFI_STATUS Status = EFI_BUFFER_TOO_SMALL;
  for (int Attempt = 0; Attempt < 2 && Status == EFI_BUFFER_TOO_SMALL; ++Attempt) {
    Result.assign(Size / CharacterSize + 1, 0);
    Status = Read(Result.data(), &Size);
  }
  Result.resize(EFI_ERROR(Status) ? 0 : Text::traits_type::length(Result.c_str()));
  return Status;
}

EFI_HII_HANDLE Resolve(EFI_HII_HANDLE Handle) { return Handle == OwnStringsHandle ? gEngineHiiHandle : Handle; }

// The language that a package is read in when Wanted is asked for.
std::string ChooseLanguage(const LanguageList& Supported, std::string_view Wanted) {
  static std::string FirstPlatformLanguage;
  if (FirstPlatformLanguage.empty()) FirstPlatformLanguage = ReadPlatformLanguage();
  return PickBestLanguage(Supported, {Wanted, FirstPlatformLanguage, DefaultLanguage, Supported.front()});
}

std::optional<std::u16string> GetStringInBestLanguage(EFI_HII_HANDLE Handle, EFI_STRING_ID Id,
                                                      std::string_view Wanted) {
  if (Id == 0 || Id == InvalidStringId) return std::nullopt;
  const LanguageList Supported = GetPackageLanguages(Handle);
  if (Supported.empty()) return std::nullopt;

  std::u16string Text;
  EFI_STATUS Status = GetHiiStringBuffer(Handle, Id, ChooseLanguage(Supported, Wanted), Text);
  for (auto Other = Supported.begin(); Status == EFI_INVALID_LANGUAGE && Other != Supported.end(); ++Other) {
    Status = GetHiiStringBuffer(Handle, Id, *Other, Text);
  }
  return EFI_ERROR(Status) ? std::nullopt : std::optional{std::move(Text)};
}

EFI_STRING_ID WriteString(EFI_HII_HANDLE Handle, EFI_STRING_ID Id, const std::string& Language,
                          std::u16string_view Text) {
  std::u16string Terminated{Text};
  const EFI_STATUS Status =
      Id ? gHiiString->SetString(gHiiString, Handle, Id, Language.c_str(), Terminated.c_str(), nullptr)
         : gHiiString->NewString(gHiiString, Handle, &Id, Language.c_str(), nullptr, Terminated.c_str(), nullptr);
  Wipe(Terminated);  // It may be a password on its way to a driver.
  return EFI_ERROR(Status) ? InvalidStringId : Id;
}

// Every language of the package that some setup language leads to, once. Most drivers have English only.
LanguageList LanguagesInUse(EFI_HII_HANDLE Handle) {
  const LanguageList Supported = GetPackageLanguages(Handle);
  if (Supported.empty()) return {};
  LanguageList InUse;
  const auto Add = [&](std::string_view Wanted) {
    std::string Language = ChooseLanguage(Supported, Wanted);
    if (std::ranges::count(InUse, Language) == 0) InUse.push_back(std::move(Language));
  };
  for (const std::string& Code : SetupLanguageCodes()) Add(Code);
  Add(GetSetupLanguage());
  return InUse;
}

// Without a screen every text goes to the text console, and a plain terminal shows little beyond ASCII: a text of
// the setup language that it cannot show is read in English instead, so that the user sees words rather than "?".
// The screen's own console draws every character of the catalogues, so with a screen nothing is asked.
bool CanTextConsoleShow(std::u16string_view Text) {
  if (gGraphicsOutput || !gST || !gST->ConOut) return true;
  const std::u16string Shown = StripColorEscapes(Text);  // The escapes become colours, never characters.
  return !EFI_ERROR(gST->ConOut->TestString(gST->ConOut, Shown.c_str()));
}

Bytes MakePackage(EFI_HII_PACKAGE_TYPE Type, ByteSpan Body) {
  const auto Length = static_cast<uint32_t>(sizeof(EFI_HII_PACKAGE_HEADER) + Body.size());
  return ByteWriter{}.U32(Length | uint32_t{Type} << 24).Append(Body).Take();
}

Bytes MakeStringPackage(const LanguageTexts& Each) {
  constexpr uint8_t TextBlock = 0x14, EndBlock = 0x00;  // A UCS-2 string, the end of the strings.
  constexpr size_t LanguageWindowSize = 16 * sizeof(char16_t);
  constexpr EFI_STRING_ID NoLanguageName = 0;
  const auto HeaderSize = static_cast<uint32_t>(sizeof(EFI_HII_PACKAGE_HEADER) + 2 * sizeof(uint32_t) +
                                                LanguageWindowSize + sizeof(EFI_STRING_ID) + Each.Language.size() + 1);
  ByteWriter Body;
  Body.U32(HeaderSize).U32(HeaderSize).Zeros(LanguageWindowSize).U16(NoLanguageName).AsciiZ(Each.Language);
  for (const std::u16string& Text : Each.Texts) Body.U8(TextBlock).Utf16Z(Text);
  return MakePackage(EFI_HII_PACKAGE_STRINGS, Body.U8(EndBlock).Span());
}

}  // namespace

std::vector<std::string> GetPackageLanguages(EFI_HII_HANDLE Handle) {
  Handle = Resolve(Handle);
  if (!Handle || EFI_ERROR(LocateHiiProtocols())) return {};
  std::string List;
  ReadText(List,
           [&](char* Buffer, size_t* Size) { return gHiiString->GetLanguages(gHiiString, Handle, Buffer, Size); });
  return SplitLanguageCodes(List);
}

EFI_STATUS GetHiiStringBuffer(EFI_HII_HANDLE Handle, EFI_STRING_ID Id, const std::string& Language,
                              std::u16string& Buffer) {
  if (EFI_ERROR(LocateHiiProtocols())) return EFI_NOT_READY;
  return ReadText(Buffer, [&](char16_t* Data, size_t* Size) {
    return gHiiString->GetString(gHiiString, Language.c_str(), Resolve(Handle), Id, Data, Size, nullptr);
  });
}

std::optional<std::u16string> FindHiiString(EFI_HII_HANDLE Handle, EFI_STRING_ID Id, std::string_view Language) {
  Handle = Resolve(Handle);
  if (!Language.empty()) return GetStringInBestLanguage(Handle, Id, Language);
  auto Text = GetStringInBestLanguage(Handle, Id, GetSetupLanguage());
  if (Text && !CanTextConsoleShow(*Text)) return GetStringInBestLanguage(Handle, Id, DefaultLanguage);
  return Text;
}

std::u16string GetHiiString(EFI_HII_HANDLE Handle, EFI_STRING_ID Id, std::string_view Language) {
  return FindHiiString(Handle, Id, Language).value_or(u"");
}

std::u16string GetHiiString(EFI_STRING_ID Id) { return GetHiiString(gEngineHiiHandle, Id); }

std::u16string GetHiiStringOr(EFI_STRING_ID Id, std::u16string_view English) {
  std::u16string Text = GetHiiString(Id);
  return Text.empty() ? std::u16string{English} : Text;
}

std::optional<std::u16string> GetStringInPlatformLanguage(EFI_HII_HANDLE Handle, EFI_STRING_ID Id) {
  return GetStringInBestLanguage(Resolve(Handle), Id, ReadPlatformLanguage());
}

EFI_STRING_ID NewOrSetString(EFI_HII_HANDLE Handle, EFI_STRING_ID Id, std::string_view Language,
                             std::u16string_view Text) {
  Handle = Resolve(Handle);
  const std::string Chosen = PickBestLanguage(GetPackageLanguages(Handle), {Language});
  return Chosen.empty() ? InvalidStringId : WriteString(Handle, Id, Chosen, Text);
}

EFI_STRING_ID SetStringAllLanguages(EFI_HII_HANDLE Handle, std::u16string_view Text) {
  Handle = Resolve(Handle);
  const LanguageList Languages = LanguagesInUse(Handle);
  if (Languages.empty()) return InvalidStringId;
  const EFI_STRING_ID First = WriteString(Handle, 0, Languages.front(), Text);
  if (First == InvalidStringId) return First;

  // A language whose ids run differently refuses the token; its own new token is then offered to all the others.
  EFI_STRING_ID Token = First;
  auto Origin = Languages.begin();
  for (size_t Round = 0; Round < Languages.size(); ++Round) {
    Origin = std::ranges::find_if(Languages, [&](const std::string& Language) {
      return Language != *Origin && WriteString(Handle, Token, Language, Text) == InvalidStringId;
    });
    if (Origin == Languages.end()) return Token;
    Token = WriteString(Handle, 0, *Origin, Text);
    if (Token == InvalidStringId) break;
  }
  return First;
}

EFI_STRING_ID NewStringAllLanguages(EFI_HII_HANDLE Handle, EFI_STRING_ID Id, std::u16string_view Text) {
  if (Id == 0) return SetStringAllLanguages(Handle, Text);
  Handle = Resolve(Handle);
  for (const std::string& Language : LanguagesInUse(Handle)) WriteString(Handle, Id, Language, Text);
  return Id;
}

void ReleaseStringAllLanguages(EFI_HII_HANDLE Handle, EFI_STRING_ID Id) {
  if (Id != 0 && Id != InvalidStringId) NewStringAllLanguages(Handle, Id, u"");
}

EFI_HII_HANDLE NewTextPackageList(const EFI_GUID& Guid, std::span<const LanguageTexts> Languages) {
  if (Languages.empty() || EFI_ERROR(LocateHiiProtocols())) return nullptr;
  ByteWriter Packages;
  for (const LanguageTexts& Each : Languages) Packages.Append(MakeStringPackage(Each));
  Packages.Append(MakePackage(EFI_HII_PACKAGE_END, {}));
  ByteWriter List;
  List.Guid(Guid).U32(static_cast<uint32_t>(sizeof(EFI_HII_PACKAGE_LIST_HEADER) + Packages.Size()));
  List.Append(Packages.Span());
  EFI_HII_HANDLE Handle = nullptr;
  if (EFI_ERROR(gHiiDatabase->NewPackageList(gHiiDatabase, List.Span().data(), nullptr, &Handle))) return nullptr;
  ++gTextPackageListsMade;
  return Handle;
}

uint32_t TextPackageListsMade() { return gTextPackageListsMade; }
