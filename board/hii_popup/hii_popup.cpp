#include "board/hii_popup/hii_popup.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/protocols/post_manager.h"
#include "platform/uefi/hii/popup.h"
#include "platform/uefi/protocol.h"
#include "platform/uefi/variable.h"

namespace Board {
namespace {

constexpr uint8_t FirstButton = 0;  // What the post manager reports for Ok or Yes.

template <typename Text, typename Reader>
std::optional<Text> ReadText(Reader Read) {
  size_t Size = 0;
  if (Read(nullptr, &Size) != EFI_BUFFER_TOO_SMALL) return std::nullopt;
  Text Result(Size / sizeof(typename Text::value_type) + 1, 0);
  if (EFI_ERROR(Read(Result.data(), &Size))) return std::nullopt;
  Result.resize(Text::traits_type::length(Result.c_str()));
  return Result;
}

// The package's languages, the one that the user chose first.
std::vector<std::string> LanguagesOf(EFI_HII_STRING_PROTOCOL& Strings, EFI_HII_HANDLE Handle) {
  std::vector<std::string> Languages;
  if (const auto Chosen = NvramVariable{u"PlatformLang", EFI_GLOBAL_VARIABLE}.Read()) {
    Languages.emplace_back(Chosen->begin(), Chosen->end());
    Languages.back().resize(std::char_traits<char>::length(Languages.back().c_str()));
  }
  const auto List = ReadText<std::string>(
      [&](char* Buffer, size_t* Size) { return Strings.GetLanguages(&Strings, Handle, Buffer, Size); });
  for (size_t Start = 0; List && Start < List->size();) {
    const size_t End = std::min(List->find(';', Start), List->size());
    Languages.push_back(List->substr(Start, End - Start));
    Start = End + 1;
  }
  return Languages;
}

std::optional<std::u16string> ReadString(EFI_HII_HANDLE Handle, EFI_STRING_ID Id) {
  auto* Strings = LocateProtocol<EFI_HII_STRING_PROTOCOL>();
  if (!Strings || !Handle || Id == 0) return std::nullopt;
  for (const std::string& Language : LanguagesOf(*Strings, Handle)) {
    const auto Text = ReadText<std::u16string>([&](char16_t* Buffer, size_t* Size) {
      return Strings->GetString(Strings, Language.c_str(), Handle, Id, Buffer, Size, nullptr);
    });
    if (Text) return Text;
  }
  return std::nullopt;
}

// A new string of the package in every language it has, since the post manager's menu takes its texts from there.
EFI_STRING_ID AddString(EFI_HII_HANDLE Handle, const char16_t* Text) {
  auto* Strings = LocateProtocol<EFI_HII_STRING_PROTOCOL>();
  EFI_STRING_ID Id = 0;
  for (const std::string& Language : Strings ? LanguagesOf(*Strings, Handle) : std::vector<std::string>{}) {
    if (Id == 0) {
      Strings->NewString(Strings, Handle, &Id, Language.c_str(), nullptr, Text, nullptr);
    } else {
      Strings->SetString(Strings, Handle, Id, Language.c_str(), Text, nullptr);
    }
  }
  return Id;
}

const char16_t* TitleOf(EFI_HII_POPUP_STYLE Style) {
  switch (Style) {
    case EFI_HII_POPUP_STYLE::Warning: return u"Warning";
    case EFI_HII_POPUP_STYLE::Error: return u"Error";
    default: return u"Information";
  }
}

// Three answers do not fit the post manager's message box, so they become a menu titled by the message.
std::optional<EFI_HII_POPUP_SELECTION> AskYesNoCancel(POST_MANAGER_PROTOCOL& PostManager, EFI_HII_HANDLE Handle,
                                                      EFI_STRING_ID Message) {
  struct Answer {
    const char16_t* Text;
    EFI_HII_POPUP_SELECTION Selection;
  };
  static constexpr Answer Answers[] = {{u"Yes", EFI_HII_POPUP_SELECTION::Yes},
                                       {u"No", EFI_HII_POPUP_SELECTION::No},
                                       {u"Cancel", EFI_HII_POPUP_SELECTION::Cancel}};
  std::vector<POPUP_MENU_ITEM> Items;
  for (const Answer& Each : Answers) {
    const EFI_STRING_ID Id = AddString(Handle, Each.Text);
    if (Id == 0) return std::nullopt;
    Items.push_back({.StringId = Id});
  }
  uint16_t Chosen = 0;
  const EFI_STATUS Status =
      PostManager.ShowPostPopupMenu(Handle, Message, 0, Items.data(), static_cast<uint16_t>(Items.size()), &Chosen);
  // Escape leaves the menu without a choice, which cancels.
  if (EFI_ERROR(Status) || Chosen >= Items.size()) return EFI_HII_POPUP_SELECTION::Cancel;
  return Answers[Chosen].Selection;
}

EFI_STATUS EFIAPI CreatePopup(EFI_HII_POPUP_PROTOCOL*, EFI_HII_POPUP_STYLE Style, EFI_HII_POPUP_TYPE Type,
                              EFI_HII_HANDLE HiiHandle, EFI_STRING_ID Message, EFI_HII_POPUP_SELECTION* Selection) {
  if (Style > EFI_HII_POPUP_STYLE::Error || Type > EFI_HII_POPUP_TYPE::YesNoCancel) return EFI_INVALID_PARAMETER;
  const auto Text = ReadString(HiiHandle, Message);
  if (!Text) return EFI_INVALID_PARAMETER;
  auto* PostManager = LocateProtocol<POST_MANAGER_PROTOCOL>();
  if (!PostManager) return EFI_NOT_READY;

  std::optional<EFI_HII_POPUP_SELECTION> Chosen;
  if (Type == EFI_HII_POPUP_TYPE::YesNoCancel) {
    Chosen = AskYesNoCancel(*PostManager, HiiHandle, Message);
    if (!Chosen) return EFI_OUT_OF_RESOURCES;
  } else {
    const bool IsYesNo = Type == EFI_HII_POPUP_TYPE::YesNo;
    const uint8_t Buttons = Type == EFI_HII_POPUP_TYPE::Ok ? MessageBoxType::Ok
                            : IsYesNo                      ? MessageBoxType::YesNo
                                                           : MessageBoxType::OkCancel;
    uint8_t Button = FirstButton;
    const EFI_STATUS Status = PostManager->ShowPostMessageBox(TitleOf(Style), Text->c_str(), Buttons, &Button);
    if (EFI_ERROR(Status)) return Status;
    const bool First = Button == FirstButton || Type == EFI_HII_POPUP_TYPE::Ok;
    Chosen = IsYesNo ? (First ? EFI_HII_POPUP_SELECTION::Yes : EFI_HII_POPUP_SELECTION::No)
                     : (First ? EFI_HII_POPUP_SELECTION::Ok : EFI_HII_POPUP_SELECTION::Cancel);
  }
  if (Selection) *Selection = *Chosen;
  return EFI_SUCCESS;
}

EFI_HII_POPUP_PROTOCOL gHiiPopup{EFI_HII_POPUP_PROTOCOL::CurrentRevision, CreatePopup};

}  // namespace

EFI_STATUS HiiPopupEntry(EFI_HANDLE, EFI_SYSTEM_TABLE*) { return InstallOnNewHandle(gHiiPopup); }

}  // namespace Board
