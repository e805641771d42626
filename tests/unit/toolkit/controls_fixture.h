// Binds controls the way a page does, and writes down what they report.
#pragma once

#include "gui/toolkit/controls/control.h"
#include "gui/toolkit/controls/text/button.h"
#include "gui/toolkit/loop/application.h"
#include "platform/uefi/text/print.h"
#include "tests/support/gui.h"

// The callbacks installed by Add write into this object, so it has to outlive the controls' last
// event.
class BoundControlsTest : public Host::ToolkitTest {
 protected:
  // A control with a text takes the focus.
  template <typename T>
  T* Add(CView* Parent, const PropertyList& Properties, std::string_view Text = {}) {
    T* Control = Create<T>(Parent);
    Control->SetUserData(this);
    Control->ApplyProperties(Properties);
    // The name is copied because callers pass temporaries such as "Row " + std::to_string(Row),
    // which are gone when an event comes.
    Control->SetCallback([this, Name = std::string(Text)](void*, ControlEvent& Event) {
      if (Event.Code == CONTROL_EVENT_ACTIVATE)
        mActivations.push_back(Name + "=" + std::to_string(Event.Value.Number()));
      Events.push_back(Event.Code);
    });
    Control->SetValueType(VALUE_TEXT);
    if (!Text.empty()) Control->SetValue(Widen(Text));
    // Controls without a text, such as lists and rows, stay out of the way of the keys.
    Control->SetInteractive(!Text.empty());
    Control->SetState(ITEM_STATE_NORMAL);
    Control->UpdateFocusEntry();
    return Control;
  }

  // As "text=value", since the last call.
  std::vector<std::string> Activations() { return std::exchange(mActivations, {}); }

  static void FocusFirst() {
    CApplication::GetInstance().FocusFirst();
    Settle();
  }

  static void Press(decltype(SCAN_NULL) Key, int Times = 1) {
    while (Times-- > 0) Host::Keyboard().Press(Key);
  }

  // Codes in order of arrival, activations included. Tests clear this by hand, whereas
  // Activations() empties its own record.
  std::vector<CONTROL_EVENT> Events;

 private:
  std::vector<std::string> mActivations;
};
