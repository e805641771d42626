// The modal box that asks for one line of text. Other drivers reach it through RunEditBox.
#pragma once

#include <optional>
#include <string>

// Nothing when the user cancels.
std::optional<std::u16string> AskForText(std::u16string Title, std::u16string Prompt, std::u16string Text,
                                         size_t MaxLength);
