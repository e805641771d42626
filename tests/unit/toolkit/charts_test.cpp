#include "gui/toolkit/charts/fan_curve.h"
#include "gui/toolkit/charts/fan_curve_chart.h"
#include "gui/toolkit/charts/graph.h"
#include "tests/unit/toolkit/controls_fixture.h"

namespace {

using namespace Host;
using namespace Prop;
using FanChart::XOfTemperature;
using testing::ElementsAre;

constexpr uint32_t Rgb(uint32_t Colour) { return Colour & 0xFFFFFF; }

constexpr FAN_PROFILE SomeProfile{.Mode = FanMode::Silent,
                                  .Silent = {{50, 100, 150, 200, 220}, {120, 120, 80, 40, 40}},
                                  .Manual = {{99, 149, 248, 347, 396}, {200, 180, 120, 60, 10}}};

// The chart's corner is at (100, 100), and its handles are ten pixels wide.
class Chart : public BoundControlsTest {
 protected:
  Chart() {
    for (int Point = 0; Point < 5; ++Point) {
      Add<CButton>(Fan->GetContentView(), {Width(10), Height(10), Background(Theme::White)});
    }
    Fan->SetPoints(SomeProfile.Manual);
    Fan->SetMode(FanMode::Manual);
    Settle();
  }

  void DragHandle(int Index, int ToX, int ToY) {
    const FAN_CURVE Points = Fan->GetPoints();
    Mouse().Drag(105 + Points.X[Index], 105 + Points.Y[Index], 105 + ToX, 105 + ToY);
  }

  CFanCurveChart* Fan = Add<CFanCurveChart>(
      Content(), {X(100), Y(100), Width(505), Height(256), ChartMarginX(5), ChartMarginY(5), FanProfile(&SomeProfile)});
};

TEST_F(Chart, AHandlePushesItsNeighboursAndStopsAtTheHiddenEnds) {
  DragHandle(2, 248, 190);
  EXPECT_THAT(Fan->GetPoints().Y, ElementsAre(200, 190, 190, 60, 10));
  DragHandle(2, 248, -50);
  EXPECT_THAT(Fan->GetPoints().Y, ElementsAre(200, 190, 10, 10, 10));
  DragHandle(3, 480, 400);
  EXPECT_THAT(Fan->GetPoints().Y, ElementsAre(200, 200, 200, 200, 10));
  DragHandle(1, 0, 200);
  DragHandle(2, 450, 200);
  EXPECT_THAT(Fan->GetPoints().X, ElementsAre(99, 99, XOfTemperature(75), 396, 396));
  EXPECT_EQ(Activations().size(), 5u);
  EXPECT_TRUE(Fan->Modified);

  Fan->RestorePoints();
  Settle();
  EXPECT_EQ(Fan->GetPoints(), SomeProfile.Manual);
  EXPECT_FALSE(Fan->Modified);
}

TEST_F(Chart, AHandleSurvivesBeingSqueezed) {
  FAN_CURVE Squeezed = SomeProfile.Manual;
  Squeezed.X[1] = XOfTemperature(40);
  Squeezed.X[2] = XOfTemperature(43);
  Squeezed.X[3] = XOfTemperature(47);
  Fan->SetPoints(Squeezed);
  DragHandle(2, XOfTemperature(41), 120);
  EXPECT_GT(Fan->GetPoints().X[2], Squeezed.X[1]);
  EXPECT_LT(Fan->GetPoints().X[2], Squeezed.X[3]);
}

TEST_F(Chart, ADragShowsTheTooltipAndTheLiveCurveBesideTheSavedOne) {
  Mouse().MoveTo(105 + 248, 105 + 120);
  Mouse().Hold();
  Mouse().MoveTo(105 + 200, 105 + 74);
  Screen().Save("fan_chart");
  EXPECT_TRUE(Shows("Temperature: 40°C Fan Power Duty: 70%"));
  EXPECT_EQ(Screen().At(105 + 100, 105 + 180), Rgb(Theme::LiveCurve));
  EXPECT_GT(Screen().At(105 + 190, 105 + 155) & 0xFF, 0x80u);
  Mouse().LetGo();
  EXPECT_FALSE(Shows("Temperature"));
}

TEST_F(Chart, APresetIsDrawnAndCannotBeDragged) {
  Fan->SetMode(FanMode::Silent);
  DragHandle(2, 200, 190);
  EXPECT_EQ(Fan->GetPoints(), SomeProfile.Manual);
  EXPECT_EQ(Screen().At(105 + 75, 105 + 120), Rgb(Theme::Curve));
  EXPECT_EQ(Screen().At(105 + 480, 105 + 40), Rgb(Theme::Curve));
}

using Graph = BoundControlsTest;

TEST_F(Graph, DrawsSamplesToScaleOrACurve) {
  const auto AddGraph = [this](int Left, const GRAPH_DESCRIPTION& Description) {
    auto* Added = Add<CGraph>(
        Content(), {X(Left), Width(240), Height(140), GraphDescription(&Description), FanProfile(&SomeProfile)});
    for (int Sample = 0; Sample < 100; ++Sample) Added->AppendSample(50);
  };
  AddGraph(0, {.LargestSample = 100});
  AddGraph(250, {.LargestSample = 0});
  AddGraph(500, {.IsCurve = true});
  Settle();
  Screen().Save("graphs");
  const auto IsDrawn = [](int X, int Y) { return Screen().At(X, Y) != Rgb(Theme::Background); };
  EXPECT_FALSE(IsDrawn(200, 68));
  EXPECT_TRUE(IsDrawn(200, 72));
  EXPECT_FALSE(IsDrawn(100, 100));
  EXPECT_FALSE(IsDrawn(450, 100));
  EXPECT_EQ(Screen().At(575, 120), Rgb(Theme::Curve));
}

}  // namespace
