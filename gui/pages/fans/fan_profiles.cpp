#include "gui/pages/fans/fan_profiles.h"

#include <algorithm>
#include <vector>

#include "gui/pages/fans/fan_chip.h"
#include "gui/pages/model/cached_store.h"
#include "gui/pages/model/shown_page.h"
#include "platform/hardware/hardware.h"
#include "platform/protocols/board/board_register.h"
#include "platform/uefi/protocol.h"
#include "resources/string_ids.h"

namespace {

using enum FanVariant;

constexpr uint32_t TopTemperature = 100;
constexpr uint32_t HighestManualTemperature = 75;
constexpr uint32_t ManualTemperatureStep = 5;
constexpr uint32_t LowestPwmDuty = 51;
constexpr uint32_t LowestDcDuty = 153;

// The board's registers that switch a chassis header between a PWM and a DC fan.
constexpr uint64_t HeaderDcRegister = 0xFEC30000;
constexpr uint64_t HeaderPwmRegister = 0xFEC30008;
constexpr uint32_t Chassis1HeaderBit = 1u << 3;
constexpr uint32_t Chassis2HeaderBit = 1u << 4;

constexpr FAN_CURVE FullSpeedCurve{{0, TopTemperature, TopTemperature, TopTemperature, TopTemperature},
                                   {FullDuty, FullDuty, FullDuty, FullDuty, FullDuty}};

constexpr FAN_PROFILE BuiltInPreset(uint32_t FanId, FanVariant Variant, bool Chassis) {
  return {.FanId = FanId,
          .Variant = Variant,
          .FanOffSupported = Chassis && Variant == Dc,
          .FullSpeed = FullSpeedCurve,
          .MinDuty = Variant == Dc ? LowestDcDuty : LowestPwmDuty};
}

size_t PresetIndex(size_t Fan, FanVariant Variant) { return 2 * Fan + (Variant == Dc ? 1 : 0); }
size_t VariantColumn(FanVariant Variant) { return Variant == Dc ? 1 : 0; }
uint32_t Lower(uint32_t Value, uint32_t By) { return Value > By ? Value - By : 0; }

// What the presets are built from; each part may be missing.
struct FAN_SOURCES {
  FanStore* Settings = FindCachedStore<FanStore>();
  const FanCurveStore* Curves = FindCachedStore<FanCurveStore>();
  std::optional<FanCalibration> Calibration = FanCalibrateData.ReadValue<FanCalibration>();
  FanCalibrationKinds Kinds = FanCalibrateFlag.ReadValue<FanCalibrationKinds>().value_or(FanCalibrationKinds{});
  std::optional<HWM_FEATURES> Features = SetupHwmFeatures.ReadValue<HWM_FEATURES>();
  uint32_t CpuOffset = ReadCpuTemperatureOffset();

  static uint32_t ReadCpuTemperatureOffset() {
    auto* Board = LocateProtocol<BOARD_REGISTER_PROTOCOL>();
    BOARD_REGISTER_STATUS Status{};
    uint8_t Offset = 0;
    if (!Board || EFI_ERROR(Board->GetStatus(Board, &Status))) return 0;
    return EFI_ERROR(Board->ReadRegister(Board, BoardRegister::CpuFanTemperatureOffset, &Offset)) ? 0 : Offset;
  }

  bool RunsAsDc(size_t Fan) const {
    if (!Settings) return false;
    const FanControl Control = Settings->Fans[Fan].Control;
    if (Control == FanControl::Dc) return true;
    if (Control != FanControl::Off && Control != FanControl::Auto) return false;
    if (!Features) return false;
    const uint8_t Flags[] = {Features->CpuFanDc, Features->ChassisFan1Dc, Features->ChassisFan2Dc};
    return Flags[Fan] == 1;
  }
};

void FillModeCurves(FAN_PROFILE& Preset, const FanBaseCurve& Base, const FanCurveStore& Curves, size_t Column) {
  for (size_t Point = 0; Point < FAN_CURVE::PointCount; ++Point) {
    const uint32_t Temperature = Base.Temperatures[Point];
    const uint32_t Duty = Point + 1 < FAN_CURVE::PointCount ? Base.Duties[Point] : FullDuty;
    Preset.Standard.X[Point] = Temperature;
    Preset.Turbo.X[Point] = Lower(Temperature, Curves.TurboOffsets[Column][Point]);
    Preset.Silent.X[Point] = Temperature + Curves.SilentOffsets[Column][Point];
    Preset.Standard.Y[Point] = Preset.Turbo.Y[Point] = Preset.Silent.Y[Point] = Duty;
  }
}

// The board may have the processor's fan start later; the DC fan's curve moves at its second point only.
void ShiftCpuCurves(FAN_PROFILE& Preset, uint32_t Offset, FanVariant Variant) {
  for (FAN_CURVE* Curve : {&Preset.Standard, &Preset.Turbo, &Preset.Silent}) {
    Curve->X[1] = Lower(Curve->X[1], Offset);
    if (Variant == Pwm) Curve->X[2] = Lower(Curve->X[2], Offset);
  }
}

void FillManualCurve(FAN_PROFILE& Preset, const FanSettings& Settings, size_t Column) {
  Preset.Manual = {{Preset.MinTemperature, Settings.LowerTemperature[Column], Settings.MiddleTemperature[Column],
                    Settings.UpperTemperature, HighestManualTemperature},
                   {Preset.MinDuty, PercentToDuty(Settings.LowerDuty[Column]),
                    PercentToDuty(Settings.MiddleDuty[Column]), PercentToDuty(Settings.UpperDuty), FullDuty}};
}

uint32_t LowestDuty(const FAN_SOURCES& Sources, size_t Fan, bool Dc) {
  const FanCalibrationKind Wanted = Dc ? FanCalibrationKind::Dc : FanCalibrationKind::Pwm;
  if (Sources.Calibration && Sources.Kinds[Fan] == Wanted) return PercentToDuty((*Sources.Calibration)[Fan]);
  return Dc ? LowestDcDuty : LowestPwmDuty;
}

void FillPresets(const FAN_SOURCES& Sources, size_t Fan, bool Dc) {
  const FAN_INFO& Info = gFanInfo[Fan];
  const FanSettings& Settings = Sources.Settings->Fans[Info.Block];
  // First, since the manual curve starts at it.
  FanPreset(Fan, Dc ? FanVariant::Dc : Pwm).MinDuty = LowestDuty(Sources, Fan, Dc);
  for (const FanVariant Variant : {Pwm, FanVariant::Dc}) {
    FAN_PROFILE& Preset = FanPreset(Fan, Variant);
    const size_t Column = VariantColumn(Variant);
    Preset.Mode = Settings.Control == FanControl::Off ? FanMode::FullSpeed : static_cast<FanMode>(Settings.Mode);
    if (Info.FanId == CpuFanId) Preset.Variant = NoChoice;
    Preset.FanOff = Info.Flag && Variant == FanVariant::Dc ? Settings.AllowStop : 0;
    FillModeCurves(Preset, Sources.Curves->Curves[Info.Block][Column], *Sources.Curves, Column);
    if (Info.FanId == CpuFanId) ShiftCpuCurves(Preset, Sources.CpuOffset, Variant);
    FillManualCurve(Preset, Settings, Column);
  }
}

// Each preparation publishes the profiles once more. The interfaces go with the run of setup that made them, since
// nobody keeps the profiles up to date after it.
std::vector<EFI_HANDLE> gPublished;

void WithdrawFanProfiles() {
  for (EFI_HANDLE Handle : gPublished) {
    gBS->UninstallProtocolInterface(Handle, &FanProfilesGuid, gFanProfiles.data());
  }
  std::vector<EFI_HANDLE>().swap(gPublished);
}

void PublishFanProfiles() {
  EFI_HANDLE Handle = nullptr;
  if (EFI_ERROR(gBS->InstallProtocolInterface(&Handle, &FanProfilesGuid, EFI_NATIVE_INTERFACE, gFanProfiles.data()))) {
    return;
  }
  gPublished.push_back(Handle);
  AtSetupExit(WithdrawFanProfiles);
}

void SwitchHeader(uint32_t Bit, FanVariant Variant) {
  if (!Bit) return;
  if (Variant == FanVariant::Dc) {
    Hardware::WriteMmio32(HeaderDcRegister, Hardware::ReadMmio32(HeaderDcRegister) | Bit);
    Hardware::WriteMmio32(HeaderPwmRegister, Hardware::ReadMmio32(HeaderPwmRegister) & ~Bit);
  } else if (Variant == Pwm) {
    Hardware::WriteMmio32(HeaderDcRegister, Hardware::ReadMmio32(HeaderDcRegister) & ~Bit);
  }
}

// The manual points as the fan store keeps them, in its column for the variant.
void StoreManualPoints(FanSettings& Settings, const FAN_CURVE& Points, size_t Column, uint32_t MinDuty) {
  const auto& [T, D] = Points;
  Settings.Mode = static_cast<uint8_t>(FanMode::Manual);
  Settings.LowerTemperature[Column] = static_cast<uint8_t>(T[1]);
  Settings.MiddleTemperature[Column] = static_cast<uint8_t>(T[2]);
  Settings.UpperTemperature = static_cast<uint8_t>(std::min(T[3], HighestManualTemperature));
  Settings.LowerDuty[Column] = static_cast<uint8_t>(DutyToPercent(std::max(D[1], MinDuty)));
  Settings.MiddleDuty[Column] = static_cast<uint8_t>(DutyToPercent(D[2]));
  const uint32_t Upper = DutyToPercent(D[3]);
  Settings.UpperDuty = static_cast<uint8_t>(D[3] < MinDuty || Upper > FullPercent ? FullPercent : Upper);
}

void ProgramFan(const FAN_INFO& Info, const FAN_PROFILE& Preset, FanMode Mode, bool FanOff) {
  auto* Chip = LocateProtocol<HWM_ACCESS_PROTOCOL>();
  if (!Chip) return;
  switch (Info.FanId) {
    case CpuFanId: return ProgramCpuFan(*Chip, Preset, Mode);
    case ChassisFan1Id: return ProgramChassisFan1(*Chip, Preset, Mode, FanOff);
    case ChassisFan2Id: return ProgramChassisFan2(*Chip, Preset, Mode, FanOff);
    default: return;
  }
}

}  // namespace

const std::array<FAN_INFO, FanHeaderCount> gFanInfo{{
    {.FanId = CpuFanId, .Name = Str::CpuFan, .Flag = 0, .Channel = 1, .Block = 0, .HeaderBit = 0},
    {.FanId = ChassisFan1Id,
     .Name = Str::ChassisFan1,
     .Flag = 1,
     .Channel = 2,
     .Block = 1,
     .HeaderBit = Chassis1HeaderBit},
    {.FanId = ChassisFan2Id,
     .Name = Str::ChassisFan2,
     .Flag = 1,
     .Channel = 3,
     .Block = 2,
     .HeaderBit = Chassis2HeaderBit},
}};

std::array<FAN_PROFILE, 2 * FanHeaderCount> gFanPresets{
    BuiltInPreset(CpuFanId, Pwm, false),     BuiltInPreset(CpuFanId, Dc, false),
    BuiltInPreset(ChassisFan1Id, Pwm, true), BuiltInPreset(ChassisFan1Id, Dc, true),
    BuiltInPreset(ChassisFan2Id, Pwm, true), BuiltInPreset(ChassisFan2Id, Dc, true),
};
std::array<FAN_PROFILE, FanHeaderCount> gFanProfiles{};
uint32_t gFanCount = 0;

std::optional<size_t> FindFanIndex(uint32_t FanId) {
  const auto Found = std::ranges::find(gFanInfo, FanId, &FAN_INFO::FanId);
  return Found == gFanInfo.end() ? std::nullopt : std::optional<size_t>(Found - gFanInfo.begin());
}

FAN_PROFILE& FanPreset(size_t Fan, FanVariant Variant) { return gFanPresets[PresetIndex(Fan, Variant)]; }

void ClampManualTemperatures(std::array<uint32_t, FAN_CURVE::PointCount>& T, uint32_t First) {
  T[0] = First;
  for (uint32_t Point = 1; Point < T.size(); ++Point) {
    T[Point] = std::max(T[Point], First + ManualTemperatureStep * (Point - 1));
  }
  T[4] = std::min(T[4], HighestManualTemperature);
  T[3] = std::min(T[3], T[4]);
  T[2] = std::min(T[2], T[3] - ManualTemperatureStep);
  T[1] = std::min(T[1], T[2] - ManualTemperatureStep);
}

void PrepareFanProfiles() {
  const FAN_SOURCES Sources;
  std::array<bool, FanHeaderCount> Dc{};
  for (size_t Fan = 0; Fan < FanHeaderCount; ++Fan) {
    Dc[Fan] = Sources.RunsAsDc(Fan);
    // Without both stores the built-in presets stand.
    if (Sources.Settings && Sources.Curves) FillPresets(Sources, Fan, Dc[Fan]);
  }
  for (FAN_PROFILE& Preset : gFanPresets) ClampManualTemperatures(Preset.Manual.X, Preset.MinTemperature);
  for (size_t Fan = 0; Fan < FanHeaderCount; ++Fan) gFanProfiles[Fan] = FanPreset(Fan, Dc[Fan] ? FanVariant::Dc : Pwm);
  gFanCount = FanHeaderCount;
  PublishFanProfiles();
}

void LoadFanPreset(uint32_t FanId, FanVariant Variant) {
  const auto Fan = FindFanIndex(FanId);
  if (!Fan) return;
  SwitchHeader(gFanInfo[*Fan].HeaderBit, Variant);
  gFanProfiles[*Fan] = FanPreset(*Fan, Variant == FanVariant::Dc ? FanVariant::Dc : Pwm);
}

void ApplyFanSetting(uint32_t FanId, FanMode Mode, const FAN_CURVE& Points, FanVariant Variant, bool FanOff) {
  auto* Store = FindCachedStore<FanStore>();
  const auto Fan = FindFanIndex(FanId);
  if (!Store || !Fan) return;
  const FAN_INFO& Info = gFanInfo[*Fan];
  FanSettings& Settings = Store->Fans[Info.Block];
  FAN_PROFILE& Current = gFanProfiles[*Fan];
  if (Info.FanId == CpuFanId && Variant == NoChoice) {
    Variant = Pwm;
    FanPreset(*Fan, Pwm).Variant = Pwm;
  }
  const bool Dc = Variant == FanVariant::Dc;
  FAN_PROFILE& Preset = FanPreset(*Fan, Dc ? FanVariant::Dc : Pwm);

  if (Mode != FanMode::FullSpeed) Settings.Control = Dc ? FanControl::Dc : FanControl::Pwm;
  Current.Mode = Mode;
  if (Mode == FanMode::Manual) {
    if (Info.Flag && Dc) Settings.AllowStop = Current.FanOff = FanOff;
    Preset.Manual = Current.Manual = Points;
    StoreManualPoints(Settings, Points, VariantColumn(Variant), Current.MinDuty);
  } else if (Mode == FanMode::FullSpeed) {
    Settings.Control = FanControl::Off;
  } else {
    Settings.Mode = static_cast<uint8_t>(Mode);
  }
  ProgramFan(Info, Preset, Mode, Dc && FanOff);
}
