#include "gui/pages/model/hii_text.h"

#include "engine/strings/hii_protocols.h"
#include "engine/strings/languages.h"

EFI_STATUS SetHiiTextAllLanguages(EFI_HII_HANDLE Handle, EFI_STRING_ID Id, std::u16string Text) {
  constexpr size_t MaxLength = 1023;
  if (Text.size() > MaxLength) Text.resize(MaxLength);
  if (const EFI_STATUS Status = LocateHiiProtocols(); EFI_ERROR(Status)) return Status;

  size_t Size = 0;
  EFI_STATUS Status = gHiiString->GetLanguages(gHiiString, Handle, nullptr, &Size);
  if (Status != EFI_BUFFER_TOO_SMALL) return Status;
  std::string Languages(Size, '\0');
  Status = gHiiString->GetLanguages(gHiiString, Handle, Languages.data(), &Size);

  for (const std::string& Language : SplitLanguageCodes(Languages.c_str())) {
    if (!EFI_ERROR(Status))
      Status = gHiiString->SetString(gHiiString, Handle, Id, Language.c_str(), Text.c_str(), nullptr);
  }
  return Status;
}
