#include "board/boot_phase/post_messages.h"

#include <algorithm>
#include <span>
#include <string_view>

#include "board/common/machine.h"
#include "platform/protocols/firmware_identity.h"
#include "platform/protocols/post_manager.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/text/print.h"
#include "platform/uefi/trace.h"
#include "platform/uefi/variable.h"

namespace Board {
namespace {

struct Translation {
  std::string_view Language;
  const char16_t* Text;
};

// The first is the one for a language that is not listed, or not set: with a full store "PlatformLang" may be missing.
constexpr Translation FullStoreNotices[] = {
    {"en-US", u"The variable store is full: settings and boot options cannot be saved."},
    {"fr-FR",
     u"La mémoire des variables est pleine : les paramètres et les options de démarrage ne peuvent pas être "
     u"enregistrés."},
    {"zh-cht", u"變數儲存區空間不足：無法儲存設定與開機選項。"},
    {"chs", u"变量存储区空间不足：无法保存设置和启动选项。"},
    {"ja-JP", u"変数ストアの空き容量がありません。設定とブートオプションを保存できません。"},
    {"de-DE", u"Der Variablenspeicher ist voll: Einstellungen und Startoptionen können nicht gespeichert werden."},
    {"es-ES", u"El almacén de variables está lleno: no se pueden guardar los ajustes ni las opciones de arranque."},
    {"ru-RU", u"Хранилище переменных заполнено: настройки и параметры загрузки не могут быть сохранены."},
    {"ko-KR", u"변수 저장소의 공간이 부족합니다. 설정과 부팅 옵션을 저장할 수 없습니다."},
};

constexpr Translation KeyHints[] = {
    {"en-US", u"DEL or F2: setup    F8: boot menu"},
    {"fr-FR", u"Suppr ou F2 : configuration    F8 : menu de démarrage"},
    {"zh-cht", u"DEL 或 F2：設定    F8：開機選單"},
    {"chs", u"DEL 或 F2：设置    F8：启动菜单"},
    {"ja-JP", u"DEL または F2：設定    F8：ブートメニュー"},
    {"de-DE", u"Entf oder F2: Setup    F8: Startmenü"},
    {"es-ES", u"Supr o F2: configuración    F8: menú de arranque"},
    {"ru-RU", u"DEL или F2: настройка    F8: меню загрузки"},
    {"ko-KR", u"DEL 또는 F2: 설정    F8: 부팅 메뉴"},
};

// Without a screen the console is a plain terminal, which shows little beyond ASCII: what it cannot show of the
// language, it gets in English.
const char16_t* InPlatformLanguage(std::span<const Translation> Texts) {
  const Bytes Stored = NvramVariable{u"PlatformLang", EFI_GLOBAL_VARIABLE}.Read().value_or(Bytes{});
  std::string_view Language{reinterpret_cast<const char*>(Stored.data()), Stored.size()};
  Language = Language.substr(0, Language.find('\0'));
  const auto Found = std::ranges::find(Texts, Language, &Translation::Language);
  const char16_t* Text = (Found == Texts.end() ? Texts.front() : *Found).Text;
  const bool IsShown = !gST->ConOut || !EFI_ERROR(gST->ConOut->TestString(gST->ConOut, Text));
  return IsShown ? Text : Texts.front().Text;
}

std::u16string Trimmed(std::string_view Text) {
  const size_t First = Text.find_first_not_of(' '), Last = Text.find_last_not_of(' ');
  return First == Text.npos ? std::u16string{} : Widen(Text.substr(First, Last - First + 1));
}

}  // namespace

void WriteMachineSummary() {
  auto* PostManager = LocateProtocol<POST_MANAGER_PROTOCOL>();
  if (!PostManager) return;
  const FirmwareIdentity Firmware = RunningFirmware();
  const std::u16string Lines[] = {
      Widen(Firmware.Model),
      Format(u"BIOS %a  %a", Firmware.Version().c_str(), Firmware.Date.c_str()),
      Trimmed(ProcessorName()),
      Format(u"%d MB RAM", MemoryMegabytes()),
      u"",
      InPlatformLanguage(KeyHints),
  };
  for (const std::u16string& Line : Lines) PostManager->DisplayPostMessage(Line.c_str());
}

void ReportFullVariableStore() {
  Trace("board: the variable store is full");
  auto* PostManager = LocateProtocol<POST_MANAGER_PROTOCOL>();
  if (!PostManager) return;
  PostManager->SwitchToPostScreen();  // The logo would hide it.
  PostManager->DisplayPostMessage(InPlatformLanguage(FullStoreNotices));
}

}  // namespace Board
