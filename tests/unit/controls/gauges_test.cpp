/*
 * Checks gauges and animated pictures by what reaches the screen: counted pixels, shown texts,
 * picture ids and whole screens compared. Time passes through Settle, so the length of each wait
 * decides which stage of an animation or clock a check sees.
 */
#include <set>

#include "gui/toolkit/controls/gauges/busy_indicator.h"
#include "gui/toolkit/controls/gauges/clock.h"
#include "gui/toolkit/controls/gauges/progress_bar.h"
#include "gui/toolkit/controls/gauges/scale.h"
#include "gui/toolkit/controls/pictures/fade_image_button.h"
#include "resources/image_ids.h"
#include "tests/unit/controls/controls_test.h"

namespace {

using Gauges = ControlsTest;

TEST_F(Gauges, ProgressBarFillsItsShare) {
  auto* Bar = Add<CProgressBar>(At(0, 100, 402, 10));
  const auto FilledPixels = [] {
    Settle();
    // One line of pixels through the middle of the bar, which covers y 100 to 110.
    const auto Row = std::span(Screen().Pixels).subspan(105 * Screen().Width(), Screen().Width());
    return std::ranges::count(Row, Theme::ProgressFill, [](uint32_t Pixel) { return Pixel | Theme::Black; });
  };
  EXPECT_EQ(FilledPixels(), 0);
  Bar->SetValue(50);
  // The bar is 402 wide and fills at most 400. Without a total, 50 counts as half.
  EXPECT_EQ(FilledPixels(), 200);
  // A quarter, but the amount times 400 no longer fits 32 bits. The later case with UINT64_MAX
  // does the same to 64 bits.
  Bar->SetValue(0x3000'0000, 0xC000'0000);
  EXPECT_EQ(FilledPixels(), 100);
  // A total of zero gives a full bar, not a division by zero.
  Bar->SetValue(UINT32_MAX, 0);
  EXPECT_EQ(FilledPixels(), 400);
  // Amounts beyond 32 bits, which a narrower word would have cut to 0.
  Bar->SetValue(0x4000'0000'0000'0000);
  EXPECT_EQ(FilledPixels(), 400);
  Bar->SetValue(0x4000'0000'0000'0000, UINT64_MAX);
  EXPECT_EQ(FilledPixels(), 100);
  Bar->SetValue(ControlValue(uint64_t{1} << 32));
  EXPECT_EQ(FilledPixels(), 400);
}

TEST_F(Gauges, ClockRunsPastMidnightAndReportsClicks) {
  // Two seconds before midnight on a leap day: three seconds on, the date, time and weekday must
  // all have changed.
  Clock().SetCalendar({.Year = 2024, .Month = 2, .Day = 29, .Hour = 23, .Minute = 59, .Second = 58});
  Add<CClock>(At(0, 0, 172, 48), {.Interactive = true});
  EXPECT_THAT(ShownTexts(), ElementsAre("02/29/2024", "23:59", "Thursday"));
  Settle(3s);
  EXPECT_THAT(ShownTexts(), ElementsAre("03/01/2024", "00:00", "Friday"));
  ClickText("00:00");
  // Near the right edge of the 172 pixels; a click there counts like one on the time.
  Mouse().Click(168, 8);
  EXPECT_EQ(Activations().size(), 2u);
}

TEST_F(Gauges, FanShowsEveryFrameOfItsCycleOnly) {
  auto* Fan = Add<CBusyIndicator>(At(0, 0, 48, 48));
  Fan->SetRunning(true);
  for (const auto& [Speed, First, Count] :
       {std::tuple(SpinSpeed::LongCycle, Img::FanSlow, 10), {SpinSpeed::ShortCycle, Img::FanFast, 6}}) {
    Fan->SetSpeed(Speed);
    std::set<int> Frames;
    // The first sample is taken before any wait, so a picture left from the previous speed would
    // add a foreign offset and spoil the count.
    for (int Sample = 0; Sample < 58; ++Sample, Settle(10ms)) Frames.insert(Fan->GetShownImageId() - First);
    EXPECT_EQ(std::ssize(Frames), Count);
    EXPECT_EQ(*Frames.rbegin(), Count - 1);
  }
}

TEST_F(Gauges, DialTurnsItsNeedles) {
  auto* Dial = Add<CScale>(At(0, 0, 200, 200) + Style{Prop::EndAngle(270)},
                           Number(VALUE_I16, 450, {.Base = DisplayBase::Hexadecimal}));
  EXPECT_EQ(Dial->Needle->GetRotationAngle(), 225);
  // 450 is 1 * 256 + 12 * 16 + 2, hence 1C2.
  EXPECT_TRUE(Shows("1C2"));
}

TEST_F(Gauges, InterruptedFadeEndsAsThePlainNewPicture) {
  for (const bool Resize : {false, true}) {
    auto* Button = Add<CFadeImageButton>(At(100, 100, 48, 48) + Style{Prop::Image(Img::FanFast)});
    Button->ResizeMode = Resize;
    Settle();
    const std::vector<uint32_t> Plain = Screen().Pixels;
    // The second fade starts 200 ms into the first and goes back to the starting picture, so the
    // screen must end exactly as it was before both.
    for (const auto& [Old, New] : {std::pair(Img::FanFast, Img::FanStill), {Img::FanStill, Img::FanFast}}) {
      Button->SetImageId(New);
      Button->SetBackImage(Old);
      Button->StartFade();
      Settle(200ms);
      EXPECT_TRUE(Screen().Pixels != Plain);
    }
    Settle(1s);
    EXPECT_TRUE(Screen().Pixels == Plain);
    // Otherwise the first button would still lie under the one of the next round.
    Button->GetView()->RemoveFromParent();
  }
}

}  // namespace
