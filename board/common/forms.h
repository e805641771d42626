// How the board's other drivers take part in its forms. The ids are those of the generated "board/forms/stores.h".
#pragma once

#include "platform/uefi/hii/hii.h"

namespace Board {

// Gets every browser action on its question, from FORM_OPEN at the start of setup to FORM_CLOSE at its end.
using QuestionHandler = EFI_STATUS(EFIAPI*)(EFI_BROWSER_ACTION Action, uint16_t QuestionId, EFI_IFR_TYPE_VALUE* Value,
                                            EFI_BROWSER_ACTION_REQUEST* Request);

struct FORMS_PROTOCOL {
  static constexpr EFI_GUID Guid = "B3E60F5A-92C7-4D14-8B3D-7A05E4C9216F"_guid;

  EFI_HII_HANDLE HiiHandle;
  // Replaces a text that has a `text-name`, in every language.
  void(EFIAPI* SetText)(EFI_STRING_ID Id, const char16_t* Text);
  // For an `action` or an `interactive` question.
  void(EFIAPI* SetHandler)(uint16_t QuestionId, QuestionHandler Handler);
};

}  // namespace Board
