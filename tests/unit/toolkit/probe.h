// An element that writes down what happens to it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/toolkit/loop/application.h"
#include "tests/support/gui.h"

inline std::vector<std::string> gHappenings;

// What has happened since the last call.
inline std::vector<std::string> Happenings() { return std::exchange(gHappenings, {}); }

// A square of 100 pixels that takes the pointer and has an entry in the focus chain.
class CProbe : public CElement {
 public:
  CProbe(CView* Parent, std::string Name, int X = 0, int Y = 0) : CElement(Parent), mName(std::move(Name)) {
    GetView()->SetPosition(X, Y);
    GetView()->SetSize(100, 100);
    GetView()->SetHitTarget(true);
    CApplication::GetInstance().AddFocusEntry(GetView(), true);
  }

  void OnPointerDown(const PointerEvent& Event) override {
    Note("down", " " + std::to_string(Event.X) + "," + std::to_string(Event.Y));
  }
  void OnPointerUp(const PointerEvent&) override { Note("up"); }
  void OnPointerUpElsewhere(const PointerEvent&) override { Note("elsewhere"); }
  void OnClick(const PointerEvent&) override { Note("click"); }
  void OnThirdButtonDown(const PointerEvent&) override { Note("third"); }
  void OnPointerEnter(const PointerEvent&) override { Note("enter"); }
  void OnPointerLeave(const PointerEvent&) override { Note("leave"); }
  void OnPointerDrag(const PointerEvent&) override { Note("drag"); }
  void OnFocusGained() override { Note("focus"); }
  void OnFocusLost() override { Note("blur"); }
  void OnTimer(uint32_t) override { Note("timer"); }
  bool OnKey(InputAction Action) override {
    Note("key");
    LastAction = Action;
    return TakesKeys;
  }

  // The element touches itself afterwards, so the sanitizers notice if it did not survive the reaction.
  void Note(const std::string& What, const std::string& Detail = "") {
    if (What == Trigger) Reaction();
    gHappenings.push_back(mName + " " + What + Detail);
  }

  std::string Trigger;
  std::function<void()> Reaction;
  InputAction LastAction = InputAction::None;
  bool TakesKeys = true;

 private:
  const std::string mName;
};
