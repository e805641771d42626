// The fan-control page: per fan a mode, PWM or DC, whether it may stop, and in manual mode its curve, dragged on a
// chart. Each choice reaches the monitor chip and the cached fan store at once; a dragged curve when it is applied.
#pragma once

#include "gui/pages/model/page_node.h"
#include "platform/protocols/fan_profiles.h"

extern NodeRef gFanPageTree;

// The tool button's handler.
void OpenFanControlPage();
// F6: only over the main frame and the easy page.
void OnFanPageHotKey();

// The chart's pixels and the profile's degrees and duties.
FAN_CURVE ProfileToChartPixels(const FAN_CURVE& Curve);
FAN_CURVE ChartPixelsToProfile(const FAN_CURVE& Pixels);
// Where the handles start, as whole pixels.
FAN_CURVE InitialPointPositions(const FAN_CURVE& Curve);
