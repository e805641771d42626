#include "boot/post/display_override.h"

#include "boot/logo/boot_graphics_table.h"
#include "boot/options/boot_options.h"
#include "boot/post/post_state.h"
#include "engine/state.h"
#include "engine/strings/hii_protocols.h"
#include "engine/strings/languages.h"
#include "platform/uefi/protocol.h"

namespace {

constexpr size_t SharingVersion = 1;

POST_DISPLAY_OVERRIDE_PROTOCOL* gPostDisplayOverride = nullptr;

/// gLanguageTable in a layout that can cross a protocol.
std::span<SHARED_LANGUAGE> ShareableLanguages() {
  static std::vector<SHARED_LANGUAGE> Languages;
  Languages.clear();
  for (const LANGUAGE_ENTRY& Entry : LanguageTable())
    Languages.push_back(
        {Entry.AsciiCode.c_str(), Entry.UnicodeCode.c_str(), Entry.DisplayName.c_str(), Entry.NameToken});
  return Languages;
}

EFI_STATUS ShareVariables(const POST_DISPLAY_OVERRIDE_PROTOCOL& Override) {
  using enum SharedPostVariable;
  const auto Share = [&](SharedPostVariable Id, void* First, void* Second) {
    return Override.ShareVariable(Id, SharingVersion, First, Second);
  };
  const auto LanguageList = ShareableLanguages();
  Share(StringPackage, gEngineHiiHandle, nullptr);
  Share(Languages, LanguageList.data(), reinterpret_cast<void*>(LanguageList.size()));
  Share(GraphicsOutput, gGraphicsOutput, nullptr);
  if (!gPostFlags.OverrideOwnsStatus) Share(PostStatus, nullptr, &gPostStatus);
  Share(QuietBootActive, nullptr, &gQuietBootActive);
  Share(PostFlags, nullptr, &gPostFlags);
  Share(UnusedBootOptionNumber, nullptr, &gUnusedBootOptionNumber);
  Share(UnusedDriverOptionNumber, nullptr, &gUnusedDriverOptionNumber);
  Share(BootGraphicsTable, nullptr, &gBootGraphicsTable);
  return Share(BootGraphicsTableKey, nullptr, &gBootGraphicsTableKey);
}

}  // namespace

POST_DISPLAY_OVERRIDE_PROTOCOL* LocatePostDisplayOverride() {
  if (!gPostDisplayOverride) gPostDisplayOverride = LocateProtocol<POST_DISPLAY_OVERRIDE_PROTOCOL>();
  if (!gPostDisplayOverride) return nullptr;

  const EFI_STATUS Status = ShareVariables(*gPostDisplayOverride);
  gPostDisplayOverride->Initialize(gImageHandle, gST);
  return EFI_ERROR(Status) ? nullptr : gPostDisplayOverride;
}
