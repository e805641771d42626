// A page with an owner, on the running toolkit.
#pragma once

#include "gui/toolkit/containers/page_container.h"
#include "tests/gallery/owner.h"
#include "tests/support/gui.h"

using namespace Gallery;
using namespace Host;
using testing::ElementsAre;
using testing::IsEmpty;

// Fixture for the control tests: controls go onto Page, and the events they report are read back
// from Pages.
class ControlsTest : public ToolkitTest {
 protected:
  static constexpr char16_t Enter = u'\r';
  static constexpr char16_t Backspace = u'\b';

  template <typename T>
  T* Add(const Style& Properties, Binding Bound = {}) {
    return Pages.Add<T>(Page, Properties, std::move(Bound));
  }

  static void Focus(CControl* Control) {
    CFocusChain::GetInstance().SetFocus(Control->GetView());
    Settle();
  }

  // The fold over the comma operator presses the keys strictly from left to right.
  template <typename... Keys>
  static void Press(Keys... Each) {
    (Keyboard().Press(Each), ...);
  }

  std::vector<std::string> Activations() const { return Pages.Reported(CONTROL_EVENT_ACTIVATE); }

  // Must stay declared before Page, whose initialiser already calls Pages.Add; members are built
  // in order of declaration.
  Owner Pages;
  CPageContainer* const Page =
      Pages.Add<CPageContainer>(Content(), At(0, 0, 1024, 768) + Style{Prop::Background(Theme::Background)});
};
