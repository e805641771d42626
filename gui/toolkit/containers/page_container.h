// The container of a page or a panel. It moves the focus among its children, can tick its owner, and slides in or fades
// out when the page changes.
#pragma once

#include "gui/toolkit/controls/control.h"
#include "gui/toolkit/loop/timers.h"

enum class PageTransition : uint8_t { SlideIn, FadeOut };

class CPageContainer : public CControl {
 public:
  static constexpr char16_t ClassName[] = u"CPageContainer";

  explicit CPageContainer(CView* Parent);
  ~CPageContainer() override;

  CView* GetContentView() const override { return GetView(); }
  void ApplyProperties(const PropertyList& Properties) override;

  // Navigation keys walk the focus chain. The owner gets the others: Enter as `CONTROL_EVENT_ACTIVATE`, Escape as
  // `CONTROL_EVENT_CANCEL`, the rest as `CONTROL_EVENT_KEY`.
  bool OnKey(InputAction Action) override;
  void OnEvent(WIDGET_EVENT Event) override;
  void OnTimer(uint32_t) override { Report(CONTROL_EVENT_TIMER); }

  // A slide comes from one page width to the right; a fade leaves the page hidden. `Arrived` is called once the page
  // is where it belongs, at the end of the transition or when it is stopped.
  void StartTransition(PageTransition Kind, void (*Arrived)() = nullptr);
  // Puts the page back where it belongs, opaque.
  void StopTransition();

 protected:
  // Whether the container is in a tree, below its root.
  bool IsAttached() const;

 private:
  static constexpr uint32_t TransitionMilliseconds = 400;

  void OnAnimationStep(uint32_t Id, double Fraction) override;
  void OnAnimationEnd(uint32_t Id) override;
  void ReturnHome();

  bool WalkFocusChain(InputAction Action);
  bool FocusLast();
  bool OfferKeyToOwner(InputAction Action);

  void Navigate(WIDGET_EVENT Event);
  bool IsTopLevel() const;

  NAV_MODE mNavigationMode = NAV_MODE::List;
  TimerHandle mTimer;

  CAnimation mTransition{GetView(), this, TransitionMilliseconds, EaseInCubic, OwnAnimationId};
  PageTransition mTransitionKind = PageTransition::SlideIn;
  std::optional<int32_t> mHomeX;  // Taken at the first transition.
  void (*mArrived)() = nullptr;
};

// The page of the main frame. Left and Right go to its row of tabs, and it tells its owner which item is current.
class CVorlanSetupPageContainer : public CPageContainer {
 public:
  static constexpr char16_t ClassName[] = u"CVorlanSetupPageContainer";

  explicit CVorlanSetupPageContainer(CView* Parent);

  bool OnKey(InputAction) override { return false; }
  void OnEvent(WIDGET_EVENT Event) override;

 private:
  void PassToTabs(InputAction Action);
  void ReportCurrentItem();
};
