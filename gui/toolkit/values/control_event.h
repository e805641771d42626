// What a control tells the page that owns it.
#pragma once

#include <functional>

#include "engine/actions.h"
#include "gui/toolkit/values/control_value.h"

enum CONTROL_EVENT : uint8_t {
  CONTROL_EVENT_ACTIVATE,         // Enter, a click or a choice. Value: what was chosen, if anything.
  CONTROL_EVENT_CANCEL,           // Escape, or a list was dismissed.
  CONTROL_EVENT_KEY,              // Any other key that no control took, or a key typed into a password field.
  CONTROL_EVENT_CLICK,            // A label was clicked.
  CONTROL_EVENT_BEGIN_EDIT,       // An edit box is about to change its text.
  CONTROL_EVENT_TIMER,            // A container's timer ticked.
  CONTROL_EVENT_PANEL,            // Value: PANEL_OPENED or PANEL_CLOSED.
  CONTROL_EVENT_ROW_FOCUS,        // Value: none when the focus entered the row, 1 when it left.
  CONTROL_EVENT_FOCUS_IN,         // Value: 1.
  CONTROL_EVENT_FOCUS_OUT,        // Value: 0.
  CONTROL_EVENT_HOVER_IN,         // Value: 0.
  CONTROL_EVENT_HOVER_OUT,        // Value: 1.
  CONTROL_EVENT_CURRENT_CHANGED,  // Item: the user data of the control that is now current.
};

inline constexpr uint64_t PANEL_OPENED = 1;
inline constexpr uint64_t PANEL_CLOSED = 2;

// A password field drops the key when its owner replaces the character by this one.
inline constexpr char16_t RejectedCharacter = 0x2000;

struct ControlEvent {
  CONTROL_EVENT Code;
  ControlValue Value = {};
  void* Item = nullptr;

  // Set when a key caused the event. The owner may replace a password field's character, and may claim a key that a
  // container offers by setting Handled.
  InputAction Action = InputAction::None;
  char16_t Character = 0;
  bool Handled = false;
};

// The callback may destroy the control that calls it.
using ControlCallback = std::function<void(void* UserData, ControlEvent& Event)>;
