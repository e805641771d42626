/*
 * Checks fan control from the registers up to the page: the exact order of chip accesses, the
 * curve conversions and profiles, and the fan page worked with keys and mouse. Settings go from
 * the cached FanStore through PrepareFanProfiles into gFanProfiles, and ApplyFanSetting carries a
 * choice back into the store and on to the chip. FakeChip records the accesses in static state
 * that its constructor empties, and tests clear the trace just before the step they examine. The
 * tests of FanOnTheBoard use the board's simulated chip instead, where time has to pass before a
 * fan follows its curve.
 */
#include <cstdio>
#include <map>

#include "gui/pages/fans/fan_chip.h"
#include "gui/pages/fans/fan_page.h"
#include "gui/pages/fans/fan_profiles.h"
#include "gui/pages/model/cached_store.h"
#include "gui/pages/model/shown_page.h"
#include "gui/toolkit/charts/fan_curve_chart.h"
#include "platform/uefi/protocol.h"
#include "resources/string_ids.h"
#include "tests/support/setup.h"

namespace {

using namespace Host;
using testing::ElementsAre;
using testing::ElementsAreArray;

// The values are converted to unsigned because a uint8_t would otherwise not fit %u and %x as
// written here. The longest entry, such as "0:61=1e", fills 8 of the 16 bytes with its end mark.
std::string Hex(const char* Pattern, auto... Values) {
  char Text[16];
  std::snprintf(Text, sizeof(Text), Pattern, unsigned(Values)...);
  return Text;
}

// A chip that keeps its registers and lists every access as "0:61=1e", or "0:6c?" for a read.
struct FakeChip {
  // Static, because the protocol's functions are plain function pointers that receive no object.
  static inline std::map<std::pair<uint8_t, uint8_t>, uint8_t> Registers;
  static inline std::vector<std::string> Trace;

  // A register that was never written reads as 0, since the map creates the missing entry with
  // that value.
  static EFI_STATUS EFIAPI Read(uint8_t Bank, uint8_t Register, uint8_t* Value) {
    *Value = Registers[{Bank, Register}];
    Trace.push_back(Hex("%u:%02x?", Bank, Register));
    return EFI_SUCCESS;
  }
  static EFI_STATUS EFIAPI Write(uint8_t Bank, uint8_t Register, uint8_t Value) {
    Registers[{Bank, Register}] = Value;
    Trace.push_back(Hex("%u:%02x=%02x", Bank, Register, Value));
    return EFI_SUCCESS;
  }

  // Takes the place of the board's chip, if it has one.
  FakeChip() {
    Registers.clear();
    Trace.clear();
    // If the board already offers the protocol, its two functions are replaced in place, so code
    // that holds the board's interface reaches the fake as well.
    if (auto* Board = LocateProtocol<HWM_ACCESS_PROTOCOL>()) {
      Board->ReadHwmRegister = Read;
      Board->WriteHwmRegister = Write;
    } else {
      InstallOnNewHandle(Interface);
    }
  }

  // Member initializers run before the constructor's body, so both functions are set by the time
  // the interface is installed there.
  HWM_ACCESS_PROTOCOL Interface{.ReadHwmRegister = Read, .WriteHwmRegister = Write};
};

TEST(FanChip, SlopesAreStepsPerDegreeInEighthsAndLimitedBeforeTheyAreCut) {
  struct Case {
    uint8_t Ta, Da, Tb, Db, Slope;
  };
  // The slope is the rise in duty per degree times 8, cut to a whole number: 89 steps over 20
  // degrees are 4.45, times 8 is 35.6, kept as 35 or 0x23. Anything above 0x7F is limited first,
  // because 326 would lose its upper bits in a byte, and a falling pair gives 0.
  constexpr Case Cases[] = {
      {30, 51, 50, 140, 0x23},   // 4.45 per degree
      {0, 0, 10, 5, 0x04},       // half a step
      {20, 51, 25, 255, 0x7F},   // 40.8 per degree: as steep as the chip goes, not cut to 0x46
      {30, 100, 30, 200, 0x7F},  // no temperature step
      {30, 200, 40, 100, 0x00},  // falling
  };
  for (const auto& [Ta, Da, Tb, Db, Slope] : Cases) {
    EXPECT_EQ(EncodeFanSlope(Ta, Da, Tb, Db), Slope) << int(Ta) << " " << int(Da) << " " << int(Tb) << " " << int(Db);
  }
}

// Needs no setup program: the chip functions get the interface directly, and each test starts with
// an empty trace and empty registers.
class FanChipTrace : public testing::Test {
 protected:
  FakeChip Chip;
};

TEST_F(FanChipTrace, ManualCurveOfTheSecondChannel) {
  // The top bit of this register has to survive. The function reads it, replaces the lower seven
  // bits with the slope 0x23 and writes 0x80 + 0x23 = 0xa3.
  FakeChip::Registers[{0, 0x6C}] = 0x85;
  // The points are passed from the highest down, duty before temperature: 230 at 70 degrees, 140
  // at 50 and 51 at 30. The second part rises 4.5 per degree, 36 eighths against 35 in the first,
  // and 2:21=81 carries the difference of 1 below its top bit.
  ProgramFanManualCurve(Chip.Interface, 2, 230, 70, 140, 50, 51, 30);
  EXPECT_THAT(FakeChip::Trace,
              ElementsAre("2:21=00", "0:69=1e", "0:6a=46", "0:6b=33", "0:6c?", "0:6c=a3", "2:20=32", "2:23=00",
                          "2:21=81", "2:25=00", "2:29=00", "0:16?", "0:16=80", "0:0a?", "0:0a=80", "0:0a?", "0:0a=00"));
}

TEST_F(FanChipTrace, ACurveThatBendsDownBecomesOneSlope) {
  // 51 to 200 over 10 degrees, then 200 to 230 over 20: one slope of 5.97 from the first point to the last.
  ProgramFanManualCurve(Chip.Interface, 1, 230, 60, 200, 40, 51, 30);
  // The slope is 179 / 30 times 8, cut to 47 or 0x2f. The middle temperature of 40 is still
  // written, but 2:11=80 adds no steepness from there on.
  EXPECT_THAT(std::vector(FakeChip::Trace.begin() + 5, FakeChip::Trace.begin() + 9),
              ElementsAre("0:64=2f", "2:10=28", "2:13=00", "2:11=80"));
}

TEST_F(FanChipTrace, ModeCurvesAndFullSpeed) {
  FAN_PROFILE Profile{.Variant = FanVariant::Pwm,
                      .Standard = {{20, 30, 50, 70, 75}, {51, 51, 140, 230, 255}},
                      .Turbo = {{20, 25, 40, 60, 65}, {51, 51, 140, 230, 255}}};
  // The first slope, 0:74, is 0 because the duty stays at 51 from 20 to 25 degrees. The rise
  // begins at the second point, 25 or 0x19 in 2:30.
  ProgramChassisFan2(Chip.Interface, Profile, FanMode::Turbo, false);
  EXPECT_THAT(FakeChip::Trace, ElementsAre("2:31=00", "0:70=80", "0:71=14", "0:72=28", "0:73=33", "0:74=00", "0:75=00",
                                           "2:30=19", "2:33=00", "2:31=ec", "2:35=00", "2:39=00", "0:17?", "0:17=80",
                                           "0:0a?", "0:0a=80", "0:0a?", "0:0a=00"));

  // Clearing the trace lets the next comparison start at its first access; the register contents
  // stay as they were.
  FakeChip::Trace.clear();
  Profile.Variant = FanVariant::Dc;
  // As a DC fan the same profile gets a single slope, and the three registers of the second slopes
  // are set to 0.
  ProgramCpuFan(Chip.Interface, Profile, FanMode::Standard);
  EXPECT_THAT(
      std::vector(FakeChip::Trace.begin(), FakeChip::Trace.begin() + 9),
      ElementsAre("0:60=80", "0:61=14", "0:62=1e", "0:63=33", "0:64=7f", "0:65=00", "2:11=00", "2:15=00", "2:19=00"));

  FakeChip::Trace.clear();
  // Full speed needs no curve: the duty register takes 255 and the second slopes are switched off.
  ProgramChassisFan1(Chip.Interface, Profile, FanMode::FullSpeed, true);
  EXPECT_THAT(FakeChip::Trace, ElementsAre("0:68=80", "0:6b=ff", "2:21=00", "2:25=00", "2:29=00"));
}

TEST(FanProfiles, ManualTemperaturesKeepTheirDistance) {
  std::array<uint32_t, 5> Temperatures{30, 20, 20, 90, 95};
  // With 30 as the lowest temperature, the second point rises from 20 to 30 and the third to 35, 5
  // degrees further on. 90 and 95 come down to 75.
  ClampManualTemperatures(Temperatures, 30);
  EXPECT_THAT(Temperatures, ElementsAre(30, 30, 35, 75, 75));
  // Points that are in range and far enough apart must come through unchanged.
  Temperatures = {0, 10, 40, 60, 70};
  ClampManualTemperatures(Temperatures, 0);
  EXPECT_THAT(Temperatures, ElementsAre(0, 10, 40, 60, 70));
}

TEST(FanChart, ConversionsRoundAsRealDivisionDoes) {
  const FAN_CURVE Curve{{0, 30, 50, 70, 100}, {51, 128, 140, 230, 255}};
  // 100 degrees are 495 pixels wide, so 30 degrees are 148.5 pixels and round up to 149.
  const FAN_CURVE Pixels = ProfileToChartPixels(Curve);
  EXPECT_THAT(Pixels.X, ElementsAre(0, 149, 248, 347, 495));
  // 20 % is 196.8 pixels from the top, 50 % (128) is 123, 55 % is 110.7.
  EXPECT_THAT(Pixels.Y, ElementsAre(197, 123, 111, 25, 0));
  // The way back has to give the very same curve, or a curve that was just shown would count as
  // changed.
  EXPECT_EQ(ChartPixelsToProfile(Pixels), (FAN_CURVE{{0, 30, 50, 70, 100}, {51, 128, 140, 230, 255}}));
  // Whole pixels, cut down.
  const FAN_CURVE Start = InitialPointPositions(Curve);
  // Here 148.5 becomes 148, one less than above, while the heights come out the same.
  EXPECT_THAT(Start.X, ElementsAre(0, 148, 247, 346, 495));
  EXPECT_THAT(Start.Y, ElementsAre(197, 123, 111, 25, 0));
}

class FanChoices : public SetupTest {
 protected:
  // The member Chip is built before this body runs, so the setup starts with the fake chip already
  // in place.
  FanChoices() { EnterGraphicalSetup(); }

  // Gives the cached store itself, not a copy: what a test writes here is what PrepareFanProfiles
  // reads next.
  static FanStore& Store() { return *FindCachedStore<FanStore>(); }

  FakeChip Chip;
};

TEST_F(FanChoices, ProfilesComeFromTheStoresAndArePublishedEachTime) {
  Store().Fans[0].Control = FanControl::Off;
  Store().Fans[0].Mode = uint8_t(FanMode::Silent);
  Store().Fans[1].Control = FanControl::Pwm;
  Store().Fans[2].Control = FanControl::Dc;
  // Profiles may already be published at this point, so the test counts the increase: two calls
  // must add two handles.
  const size_t Published = LocateHandles(FanProfilesGuid).size();
  PrepareFanProfiles();
  PrepareFanProfiles();
  EXPECT_EQ(LocateHandles(FanProfilesGuid).size(), Published + 2);

  EXPECT_EQ(gFanProfiles[0].Mode, FanMode::FullSpeed) << "without fan control the mode is taken as full speed";
  EXPECT_EQ(gFanProfiles[0].Variant, FanVariant::NoChoice);
  const FAN_PROFILE& Chassis1 = gFanProfiles[1];
  EXPECT_EQ(Chassis1.Variant, FanVariant::Pwm);
  EXPECT_EQ(Chassis1.Standard, (FAN_CURVE{{20, 30, 50, 70, 75}, {51, 51, 140, 230, 255}}));
  EXPECT_THAT(Chassis1.Turbo.X, ElementsAre(20, 25, 40, 60, 65));
  EXPECT_THAT(Chassis1.Silent.X, ElementsAre(20, 35, 60, 75, 80));
  EXPECT_THAT(Chassis1.FullSpeed.Y, testing::Each(255));
  EXPECT_EQ(Chassis1.MinDuty, 51u);
  const FanSettings& Stored = Store().Fans[1];
  // A PWM fan takes the stored values at place 0, a DC fan those at place 1. The first temperature
  // and the last point are fixed at 0 and at 75 degrees with full duty.
  EXPECT_EQ(Chassis1.Manual,
            (FAN_CURVE{{0, Stored.LowerTemperature[0], Stored.MiddleTemperature[0], Stored.UpperTemperature, 75},
                       {51, PercentToDuty(Stored.LowerDuty[0]), PercentToDuty(Stored.MiddleDuty[0]),
                        PercentToDuty(Stored.UpperDuty), 255}}));
  EXPECT_EQ(gFanProfiles[2].Variant, FanVariant::Dc);
  // 153 is 60 % of 255, the lowest duty of a DC fan without calibration; for PWM it is 51, or 20
  // %.
  EXPECT_EQ(gFanProfiles[2].MinDuty, 153u);
  EXPECT_TRUE(gFanProfiles[2].FanOffSupported);
}

TEST_F(FanChoices, CalibrationSetsTheLowestDutyOfItsKind) {
  Store().Fans[1].Control = FanControl::Dc;
  Store().Fans[2].Control = FanControl::Pwm;
  // The values and the kinds belong together by fan number, and both variables must be written
  // before the profiles are prepared. The 25 of the third fan is ignored, since it was measured as
  // DC while the fan runs as PWM.
  ASSERT_EQ(FanCalibrateData.WriteValue(FanCalibration{30, 40, 25}), EFI_SUCCESS);
  using enum FanCalibrationKind;
  ASSERT_EQ(FanCalibrateFlag.WriteValue(FanCalibrationKinds{Pwm, Dc, Dc}), EFI_SUCCESS);
  PrepareFanProfiles();
  EXPECT_EQ(gFanProfiles[0].MinDuty, PercentToDuty(30));
  EXPECT_EQ(gFanProfiles[1].MinDuty, PercentToDuty(40));
  EXPECT_EQ(gFanProfiles[2].MinDuty, 51u) << "a DC calibration is not one for a PWM fan";
}

TEST_F(FanChoices, ApplyingStoresTheChoiceAndProgramsTheChip) {
  PrepareFanProfiles();
  Store().Fans[1].Mode = uint8_t(FanMode::Silent);
  // Full speed is stored as fan control switched off, and the stored mode keeps its old value,
  // Silent. PrepareFanProfiles reads that pair as full speed again.
  ApplyFanSetting(ChassisFan1Id, FanMode::FullSpeed, {}, FanVariant::Dc, false);
  EXPECT_EQ(Store().Fans[1].Control, FanControl::Off);
  EXPECT_EQ(Store().Fans[1].Mode, uint8_t(FanMode::Silent));
  // The trace was not cleared in this test, so the comparison also shows that entering the setup
  // and preparing the profiles touch no register.
  EXPECT_THAT(FakeChip::Trace, ElementsAre("0:68=80", "0:6b=ff", "2:21=00", "2:25=00", "2:29=00"));

  // A manual curve as a DC fan that may stop, its third point below the lowest duty.
  LoadFanPreset(ChassisFan1Id, FanVariant::Dc);
  FakeChip::Trace.clear();
  const FAN_CURVE Points{{0, 30, 45, 80, 75}, {153, 100, 191, 120, 255}};
  // The store receives limited values while the profile and the preset keep the points as they
  // were passed. A duty of 100 is raised to 153 and stored as 60 %, 191 is stored as 75 %, and 80
  // degrees become 75.
  ApplyFanSetting(ChassisFan1Id, FanMode::Manual, Points, FanVariant::Dc, true);
  const FanSettings& Stored = Store().Fans[1];
  EXPECT_EQ(Stored.Control, FanControl::Dc);
  EXPECT_EQ(Stored.Mode, uint8_t(FanMode::Manual));
  EXPECT_EQ(Stored.AllowStop, 1);
  EXPECT_EQ(Stored.LowerTemperature[1], 30);
  EXPECT_EQ(Stored.MiddleTemperature[1], 45);
  EXPECT_EQ(Stored.UpperTemperature, 75);
  EXPECT_EQ(Stored.LowerDuty[1], 60) << "raised to the lowest duty of 153";
  EXPECT_EQ(Stored.MiddleDuty[1], 75);
  EXPECT_EQ(Stored.UpperDuty, 100);
  EXPECT_EQ(gFanProfiles[1].Manual, Points);
  EXPECT_EQ(FanPreset(1, FanVariant::Dc).Manual, Points);
  // 0x1e is 30, the temperature of the second point. Without leave to stop, this register gets
  // 0x80.
  EXPECT_EQ(FakeChip::Trace.back(), "0:68=1e") << "the fan stops below its second point";
}

TEST_F(FanChoices, TheCpuFanWithoutAChoiceIsProgrammedAsPwm) {
  PrepareFanProfiles();
  // NoChoice has to be settled as PWM in the store, in the preset and in the way the chip is
  // programmed.
  ApplyFanSetting(CpuFanId, FanMode::Standard, {}, FanVariant::NoChoice, false);
  EXPECT_EQ(Store().Fans[0].Control, FanControl::Pwm);
  EXPECT_EQ(FanPreset(0, FanVariant::Pwm).Variant, FanVariant::Pwm);
  EXPECT_EQ(FakeChip::Trace.front(), "2:11=00") << "two slopes";
}

// The board's simulated chip: its fans follow what was programmed.
class FanOnTheBoard : public SetupTest {
 protected:
  FanOnTheBoard() { EnterGraphicalSetup(); }

  // Channels count from 1 and their duty registers follow one another, so channel 2, the first
  // chassis fan, is one register past the first. Value starts at 0, which is also what a read that
  // sets nothing would return.
  static uint8_t Duty(uint8_t Channel) {
    constexpr uint8_t FirstFanDuty = HwmRegister::FanDuty;
    uint8_t Value = 0;
    LocateProtocol<HWM_ACCESS_PROTOCOL>()->ReadHwmRegister(HwmRegister::MainBank, FirstFanDuty + Channel - 1, &Value);
    return Value;
  }
};

TEST_F(FanOnTheBoard, FansFollowTheProgrammedCurve) {
  using namespace std::chrono_literals;
  PrepareFanProfiles();
  ApplyFanSetting(ChassisFan1Id, FanMode::FullSpeed, {}, FanVariant::Pwm, false);
  // The simulated fan gets 30 seconds to reach its new duty.
  Cpu().RunFor(30s);
  EXPECT_GE(Duty(2), 250);

  // Above the idle processor's temperature, a DC fan that may stop stands still.
  LoadFanPreset(ChassisFan1Id, FanVariant::Dc);
  ApplyFanSetting(ChassisFan1Id, FanMode::Manual, {{0, 60, 65, 70, 75}, {153, 153, 200, 230, 255}}, FanVariant::Dc,
                  true);
  Cpu().RunFor(30s);
  EXPECT_EQ(Duty(2), 0);
}

// Has no FakeChip, because its constructor would install the protocol that this test takes away.
class FanWithoutChip : public SetupTest {};

TEST_F(FanWithoutChip, ChoicesAreStillStored) {
  // UninstallProtocolInterface needs the very interface that is installed on the handle, so it is
  // fetched for each handle. This is done before the setup starts.
  for (EFI_HANDLE Handle : LocateHandles<HWM_ACCESS_PROTOCOL>()) {
    gBS->UninstallProtocolInterface(Handle, &HWM_ACCESS_PROTOCOL::Guid, HandleProtocol<HWM_ACCESS_PROTOCOL>(Handle));
  }
  EnterGraphicalSetup();
  PrepareFanProfiles();
  ApplyFanSetting(ChassisFan2Id, FanMode::Turbo, {}, FanVariant::Pwm, false);
  EXPECT_EQ(FindCachedStore<FanStore>()->Fans[2].Mode, uint8_t(FanMode::Turbo));
  EXPECT_EQ(FindCachedStore<FanStore>()->Fans[2].Control, FanControl::Pwm);
}

// The fan page, worked with keys and the mouse.
class FanPage : public FanChoices {
 protected:
  // The chart is chosen by its state, so the answer can change when another fan or mode is chosen.
  // The result is null when no chart is in the normal state.
  static PAGE_NODE* ShownChart() {
    return FindNode(gFanPageTree, [](PAGE_NODE& Node) {
      return Node.LayoutType == LAYOUT_TYPE::FanCurveChart && Node.Item.State == ITEM_STATE_NORMAL;
    });
  }
  static bool PageShown() { return gFanPageTree && gShownPageTree == gFanPageTree.Get(); }
  // The children of the chart are the handles of its points, counted from 0 on the left.
  static CView* Handle(size_t Point) { return ShownChart()->Children[Point]->GetView(); }
  // The mouse works in screen coordinates, hence the absolute position.
  static std::pair<int, int> CentreOf(const CView* View) {
    return {View->GetAbsX() + View->GetWidth() / 2, View->GetAbsY() + View->GetHeight() / 2};
  }
  // A text that is not in the tree counts as hidden, so a caller needs no test for null.
  static ITEM_STATE StateOf(EFI_STRING_ID Text) {
    PAGE_NODE* Node = FindNode(gFanPageTree, [Text](PAGE_NODE& Each) { return Each.Item.StringId == Text; });
    return Node ? Node->Item.State : ITEM_STATE_HIDDEN;
  }
};

TEST_F(FanPage, F6OpensThePageOnlyOverTheFrameAndEscapeReturns) {
  // F10 opens the save dialog, over which F6 must have no effect.
  Keyboard().Press(SCAN_F10);
  SettleSetup();
  Keyboard().Press(SCAN_F6);
  SettleSetup();
  EXPECT_FALSE(PageShown()) << "not over a dialog";
  Keyboard().Press(SCAN_ESC);
  SettleSetup();

  Keyboard().Press(SCAN_F6);
  SettleSetup();
  EXPECT_TRUE(PageShown());
  EXPECT_TRUE(Shows("CHA2 FAN"));
  EXPECT_FALSE(Shows("PWM")) << "the processor's fan has no PWM/DC choice";
  Keyboard().Press(SCAN_ESC);
  SettleSetup();
  EXPECT_FALSE(PageShown());
  EXPECT_EQ(FocusedPrompt(), "System Language");
}

TEST_F(FanPage, ADraggedManualCurveReachesTheChipWhenApplied) {
  Keyboard().Press(SCAN_F6);
  SettleSetup();
  ClickText("CHA1 FAN");
  SettleSetup();
  ASSERT_TRUE(Shows("PWM"));
  ClickText("DC");
  SettleSetup();
  // The choice of DC is stored at once, before anything is applied.
  EXPECT_EQ(Store().Fans[1].Control, FanControl::Dc);
  ClickText("Manual");
  SettleSetup();
  EXPECT_EQ(StateOf(Str::FanApply), ITEM_STATE_GRAYED);

  // Up and back again changes nothing.
  const auto [X, Y] = CentreOf(Handle(2));
  Mouse().Drag(X, Y, X, Y - 40);
  SettleSetup();
  EXPECT_EQ(StateOf(Str::FanApply), ITEM_STATE_NORMAL);
  Mouse().Drag(X, Y - 40, X, Y);
  SettleSetup();
  EXPECT_EQ(StateOf(Str::FanApply), ITEM_STATE_GRAYED);

  Mouse().Drag(X, Y, X, Y - 40);
  SettleSetup();
  FakeChip::Trace.clear();
  ClickText("Apply");
  SettleSetup();
  // The expected register values are worked out from the chart's own points, since the duty that
  // 40 pixels amount to depends on rounding.
  const FAN_CURVE Points = ChartPixelsToProfile(ShownChart()->As<CFanCurveChart>()->GetPoints());
  const auto Byte = [](uint32_t Value) { return Hex("%02x", Value); };
  ASSERT_GE(FakeChip::Trace.size(), 10u);
  EXPECT_THAT(
      std::vector(FakeChip::Trace.begin(), FakeChip::Trace.begin() + 4),
      ElementsAre("2:21=00", "0:69=" + Byte(Points.X[1]), "0:6a=" + Byte(Points.X[3]), "0:6b=" + Byte(Points.Y[1])));
  // Entries 4 and 5 are the read and the write of the slope, which this test leaves out. Entry 6
  // holds the temperature of the middle point.
  EXPECT_EQ(FakeChip::Trace[6], "2:20=" + Byte(Points.X[2]));
  EXPECT_EQ(FakeChip::Trace.back(), "0:68=80");
  const FanSettings& Stored = Store().Fans[1];
  EXPECT_EQ(Stored.Mode, uint8_t(FanMode::Manual));
  EXPECT_EQ(Stored.MiddleDuty[1], DutyToPercent(Points.Y[2]));
  // The drag raised the DC value at place 1, which must now lie above the PWM value at place 0.
  EXPECT_GT(Stored.MiddleDuty[1], Stored.MiddleDuty[0]);
  EXPECT_EQ(StateOf(Str::FanApply), ITEM_STATE_GRAYED);
}

TEST_F(FanPage, StandardAfterAnUnappliedDragKeepsTheSavedPoints) {
  Keyboard().Press(SCAN_F6);
  SettleSetup();
  ClickText("CHA2 FAN");
  ClickText("Manual");
  SettleSetup();
  // A copy, so that the drag cannot change what the last line compares with.
  const FAN_CURVE Saved = ShownChart()->As<CFanCurveChart>()->Profile.Manual;
  const auto [X, Y] = CentreOf(Handle(3));
  Mouse().Drag(X, Y, X - 30, Y + 30);
  SettleSetup();
  FakeChip::Trace.clear();
  ClickText("Standard");
  SettleSetup();
  EXPECT_EQ(Store().Fans[2].Mode, uint8_t(FanMode::Standard));
  EXPECT_EQ(FakeChip::Trace.front(), "2:31=00") << "the standard curve, of two slopes";
  EXPECT_EQ(ShownChart()->As<CFanCurveChart>()->Profile.Manual, Saved);
}

TEST_F(FanPage, UndoTakesADragBackAndFanOffLetsADcFanStop) {
  // The store is changed before F6 opens the page, so the fan is shown as a DC fan from the start.
  Store().Fans[1].Control = FanControl::Dc;
  Keyboard().Press(SCAN_F6);
  SettleSetup();
  ClickText("CHA1 FAN");
  ClickText("Manual");
  SettleSetup();
  auto* Chart = ShownChart()->As<CFanCurveChart>();
  const FAN_CURVE Saved = Chart->GetPoints();
  const auto [X, Y] = CentreOf(Handle(1));
  Mouse().Drag(X, Y, X + 20, Y - 20);
  SettleSetup();
  ASSERT_NE(Chart->GetPoints(), Saved);
  ClickText("Undo");
  SettleSetup();
  EXPECT_EQ(Chart->GetPoints(), Saved);
  EXPECT_EQ(StateOf(Str::FanApply), ITEM_STATE_GRAYED);

  // Leave to stop counts as a change of its own: the curve is back at its saved points, and yet
  // Apply becomes available.
  ClickText("Fan off");
  SettleSetup();
  EXPECT_TRUE(Chart->FanOff);
  EXPECT_EQ(StateOf(Str::FanApply), ITEM_STATE_NORMAL);
  FakeChip::Trace.clear();
  ClickText("Apply");
  SettleSetup();
  EXPECT_EQ(Store().Fans[1].AllowStop, 1);
  // With leave to stop, the last write holds the temperature of the second point instead of 0x80.
  EXPECT_EQ(FakeChip::Trace.back(), Hex("0:68=%02x", ChartPixelsToProfile(Saved).X[1]));
}

TEST_F(FanPage, OptimizeAllAsksTheBoardAndShowsTheNewLowestDuty) {
  Store().Fans[2].Control = FanControl::Dc;
  Keyboard().Press(SCAN_F6);
  SettleSetup();
  ClickText("CHA2 FAN");
  ClickText("Manual");
  SettleSetup();
  const uint32_t Before = ShownChart()->As<CFanCurveChart>()->Profile.Manual.Y[0];
  ClickText("Optimize All");
  SettleSetup();
  EXPECT_TRUE(FanCalibrateData.Read().has_value());
  EXPECT_EQ(gFanProfiles[2].MinDuty, PercentToDuty(45)) << "the board's lowest duty for a DC chassis fan";
  // The chart keeps its profile in pixels counted from the top, so a lower duty has a greater Y:
  // 60 % lies about 98 pixels down and 45 % about 135.
  EXPECT_GT(ShownChart()->As<CFanCurveChart>()->Profile.Manual.Y[0], Before) << "the curve starts lower";
}

}  // namespace
