// The platform's text colours, by their use. Backgrounds are already in bits 4-6.
#pragma once

#include <cstdint>
#include <optional>

// In the order of the entries of the text-colours hook.
struct TextScheme {
  uint8_t StatementBackground;
  uint8_t Statement;
  uint8_t SelectedTabBackground;
  uint8_t SelectedTab;
  uint8_t FocusedBackground;
  uint8_t FocusedValue;
  uint8_t Background;
  uint8_t Value;
  uint8_t PromptBackground;
  uint8_t FocusedPrompt;
  uint8_t Prompt;
  uint8_t EditBackground;
  uint8_t Edit;
  uint8_t PopupForeground;
  uint8_t PopupBackground;
};

// Set while a frame is being filled, so that its controls take the frame's background.
inline std::optional<TextScheme> gTextSchemeOverride;

TextScheme GetTextScheme();
