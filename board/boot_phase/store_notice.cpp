#include "board/boot_phase/store_notice.h"

#include <algorithm>
#include <string_view>

#include "platform/protocols/post_manager.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/trace.h"
#include "platform/uefi/variable.h"

namespace Board {
namespace {

struct Notice {
  std::string_view Language;
  const char16_t* Text;
};

// The first is the one for a language that is not listed, or not set: with a full store "PlatformLang" may be missing.
constexpr Notice FullStoreNotices[] = {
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

std::string_view CurrentLanguage(const Bytes& Stored) {
  const std::string_view Text{reinterpret_cast<const char*>(Stored.data()), Stored.size()};
  return Text.substr(0, Text.find('\0'));
}

}  // namespace

void ReportFullVariableStore() {
  Trace("board: the variable store is full");
  const Bytes Stored = NvramVariable{u"PlatformLang", EFI_GLOBAL_VARIABLE}.Read().value_or(Bytes{});
  const auto* Notice = std::ranges::find(FullStoreNotices, CurrentLanguage(Stored), &Notice::Language);
  if (Notice == std::end(FullStoreNotices)) Notice = std::begin(FullStoreNotices);
  auto* PostManager = LocateProtocol<POST_MANAGER_PROTOCOL>();
  if (!PostManager) return;
  PostManager->SwitchToPostScreen();  // The logo would hide it.
  PostManager->DisplayPostMessage(Notice->Text);
}

}  // namespace Board
