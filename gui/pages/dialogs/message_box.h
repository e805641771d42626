// The modal message box. The box type is a MessageBoxType: "Ok", "Yes"/"No", or else "Ok"/"Cancel".
#pragma once

#include <string>

#include "platform/protocols/post_manager.h"

// These return whether the user confirmed.
bool RunMessageBox(std::u16string Title, std::u16string Message, uint8_t BoxType = MessageBoxType::Ok);
bool GuiMessageBoxIds(EFI_STRING_ID Title, EFI_STRING_ID Message, uint8_t BoxType = MessageBoxType::Ok);
bool GuiMessageBoxIdText(EFI_STRING_ID Title, std::u16string Message, uint8_t BoxType = MessageBoxType::Ok);

// For the post manager. The result is 0 for confirmed, else 1.
PostOperation::MessageBox GuiMessageBox;
