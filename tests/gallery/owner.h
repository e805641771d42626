// Stands in for the pages: binds controls as they do, accepts every choice, and keeps what the controls report.
//
// It also defines the controls' page services, so programs that have the real pages in them link it first.
#pragma once

#include <string>

#include "gui/toolkit/controls/control.h"
#include "gui/toolkit/controls/page_services.h"

namespace Gallery {

struct Style : std::vector<NODE_PROPERTY> {
  using vector::vector;
};
Style operator+(Style First, const Style& Second);
Style At(int32_t X, int32_t Y, int32_t Width, int32_t Height);

struct Binding {
  VALUE_TYPE Type = VALUE_NONE;
  ControlValue Value;
  ControlFormat Format;
  bool Interactive = false;
};
Binding Caption(std::u16string Text);
Binding Pressable(std::u16string Text = {});
// "Option 0" and so on.
Binding Choice(size_t Count, size_t Selected = 0);
Binding Number(VALUE_TYPE Type, uint64_t Value, NUMERIC_RANGE Range);
Binding Switch(bool On);

class Owner {
 public:
  Owner();
  ~Owner();

  template <typename T>
  T* Add(CView* Parent, const Style& Properties, Binding Bound = {}) {
    T* Control = Create<T>(Parent);
    Bind(Control, Properties, std::move(Bound));
    return Control;
  }
  template <typename T>
  T* Add(CControl* Parent, const Style& Properties, Binding Bound = {}) {
    return Add<T>(Parent->GetContentView(), Properties, std::move(Bound));
  }

  // Builds the focus chain anew from the controls that `IsReachable` lets in.
  void RebuildFocusChain(CControl* Focused = nullptr);
  void RunRangeError(CControl* Field);

  // The events of one kind, as "value" or as the numbers of an order.
  std::vector<std::string> Reported(CONTROL_EVENT Code) const;

  std::vector<ControlEvent> Events;
  std::function<void(CControl*, ControlEvent&)> OnEvent;
  std::function<bool(const CView*)> IsReachable;
  bool AcceptsValues = true;
  size_t RangeErrors = 0;
  size_t LineWarnings = 0;
  std::optional<INPUT_PANEL_MODE> InputPanel;

 private:
  void Bind(CControl* Control, const Style& Properties, Binding Bound);
  void Receive(CControl* Control, ControlEvent& Event);

  std::vector<Weak<CControl>> mControls;
};

}  // namespace Gallery
