#include "board/boot_phase/languages.h"

#include "platform/uefi/variable.h"

namespace Board {
namespace {

constexpr char Languages[] = "en-US;fr-FR;zh-cht;chs;ja-JP;de-DE;es-ES;ru-RU;ko-KR";
constexpr char DefaultLanguage[] = "en-US";

}  // namespace

void PublishLanguages() {
  NvramVariable{u"PlatformLangCodes", EFI_GLOBAL_VARIABLE, VariableAccess::VolatileRuntime}.WriteValue(Languages);
  const NvramVariable Language{u"PlatformLang", EFI_GLOBAL_VARIABLE};
  if (!Language.Read()) Language.WriteValue(DefaultLanguage);
}

}  // namespace Board
