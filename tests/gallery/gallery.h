// Every control in every look, on four sheets. Their tabs, or F1 to F4, switch between them.
#pragma once

#include <array>

#include "gui/toolkit/containers/page_container.h"
#include "tests/gallery/owner.h"

namespace Gallery {

class Book {
 public:
  static constexpr std::array<std::u16string_view, 4> SheetNames = {u"Looks", u"Values", u"Containers", u"Gauges"};
  // On the last sheet, this holds all that moves by itself.
  static constexpr Gfx::IntRect MovingArea{32, 112, 344, 176};

  // Under the main content view.
  Book();

  Owner Pages;

 private:
  void Show(size_t Index);
  void OnEvent(CControl* Sender, ControlEvent& Event);

  std::array<CControl*, SheetNames.size()> mTabs;
  std::array<CPageContainer*, SheetNames.size()> mSheets;
  size_t mShown = 0;
};

}  // namespace Gallery
