// The date, the weekday and the time of the real-time clock, with a small button. Enter, or a click on either, reports
// `CONTROL_EVENT_ACTIVATE`. It is laid out for a view of 172 x 48.
#pragma once

#include "gui/toolkit/controls/text/button.h"
#include "gui/toolkit/loop/timers.h"

class CClock : public CReactiveControl {
 public:
  explicit CClock(CView* Parent);

  CView* GetContentView() const override { return DateText->GetView(); }
  void ApplyProperties(const PropertyList& Properties) override;
  void SetState(ITEM_STATE State) override;
  void Activate() override { SendActivateEvent(); }
  void RefreshVisualState() override;

  void OnClick(const PointerEvent& Event) override;
  bool OnKey(InputAction Action) override { return ActivateOnEnter(Action); }

  CTextElement* const DateText;
  CTextElement* const TimeText;
  CTextElement* const WeekdayText;

 private:
  void OnHoverChanged(const PointerEvent& Event) override { PassHoverToParent(Event); }
  void OnButtonEvent(ControlEvent& Event);
  void Tick();

  CButton* const mButton;
  const TimerHandle mTimer;
};
