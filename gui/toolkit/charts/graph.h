// A small chart to look at: either the curve of a fan, or the recent history of a reading, one sample to a pixel.
#pragma once

#include <vector>

#include "gui/toolkit/controls/control.h"
#include "platform/protocols/fan_profiles.h"

struct GRAPH_DESCRIPTION {
  bool IsCurve = false;
  uint16_t LargestSample = 0;  // The value at the top edge.
};

class CGraph : public CControl {
 public:
  using CControl::CControl;

  CView* GetContentView() const override { return GetView(); }
  void ApplyProperties(const PropertyList& Properties) override;

  // The curve of the profile's mode is drawn; it is in pixels.
  void SetFanProfile(const FAN_PROFILE& Profile);
  // Drops the oldest sample.
  void AppendSample(uint16_t Sample);

  void Paint(Gfx::Canvas& Canvas) override;
  void OnTimer(uint32_t) override { Report(CONTROL_EVENT_TIMER); }

 private:
  void PaintCurve(Gfx::Canvas& Canvas) const;
  void PaintSamples(Gfx::Canvas& Canvas) const;

  GRAPH_DESCRIPTION mDescription;
  FAN_PROFILE mProfile{};
  std::vector<uint16_t> mSamples;
  int32_t mMarginX = 0;
  int32_t mMarginY = 0;
  uint32_t mCurveColour = Theme::Curve;
};
