// The variables of the board's setup that the driver reads or writes at fixed places.
//
// The forms compiler reads this header too, so keep to its plain style: one field a line, fixed-width types, and
// literal array sizes. It puts the board's own settings into the arrays called BoardN.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/uefi/base.h"

/// The bytes of a store as its record, or null when they are too few.
template <typename Store>
Store* ViewStore(std::span<uint8_t> Data) {
  return Data.size() >= sizeof(Store) ? reinterpret_cast<Store*>(Data.data()) : nullptr;
}

constexpr EFI_GUID SetupVariableGuid{0xEC87D643, 0xEBA4, 0x4BB5, {0xA1, 0xE5, 0x3F, 0x3E, 0x36, 0xB2, 0x0D, 0xA9}};
constexpr EFI_GUID MainFormSetGuid{0x7B59104A, 0xC00D, 0x4158, {0x87, 0xFF, 0xF0, 0x4D, 0x63, 0x96, 0xA9, 0x15}};

/// Whether the compatibility support module, the legacy BIOS, is started.
enum class CsmMode : uint8_t {
  Auto = 0,
  Enabled = 1,
  Disabled = 2,
};

/// Which option ROMs of a kind of device run while the compatibility support module does.
enum class RomPolicy : uint8_t {
  Ignore = 0,
  LegacyOnly = 2,
  LegacyFirst = 5,
  UefiFirst = 6,
};

enum class TuningPreset : uint8_t {
  PowerSaving = 0,
  Normal = 1,
  Optimal = 2,
  Customized = 3,
};

enum class LogoMode : uint8_t {
  TextScreen = 0,
  Centred = 1,
  Fitted = 2,
};

enum class FanControl : uint8_t {
  Off = 0,
  Auto = 1,
  Dc = 2,
  Pwm = 3,
};

#pragma pack(push, 1)

struct SetupStore {
  static constexpr char16_t Name[] = u"Setup";
  static constexpr EFI_GUID Guid = SetupVariableGuid;

  uint8_t Board0[4];
  uint8_t FastBoot;
  uint8_t FastBootInput;  // 2: no input device is started, so no notice can be answered
  uint8_t Board1[3];

  // Copies of the TCG setup protocol's values.
  uint8_t TpmEnable;
  uint8_t TpmAuthenticate;
  uint8_t TpmOperation;
  uint8_t TpmHardware;
  uint8_t FirmwareTpm;  // 1: an update clears the keys that disk encryption may rely on
  uint8_t TpmEnabledState;
  uint8_t TpmActiveState;
  uint8_t TpmOwnedState;
  uint8_t TpmSupport;
  uint8_t TpmMissing;
  uint8_t TpmError;
  uint8_t Tpm20Device;
  uint8_t Board2[4];
  uint8_t TpmInterface;
  uint8_t Board3[2];
  uint8_t PcrBankActive[5];
  uint8_t PcrBankSupported[5];
  uint8_t Board4[2];
  uint8_t TpmExpected;

  uint8_t Board5[205];
  uint8_t HideSataList;
  uint8_t Board6[106];
  uint8_t NoticeReason;
  uint8_t NoticeRequested;
  uint8_t Board7[68];

  CsmMode CsmSetting;  // what the user chose
  CsmMode CsmLaunch;   // what a save made of that: never Auto
  uint8_t Board8[4];
  uint8_t BootDeviceFilter;
  RomPolicy NetworkRomPolicy;
  RomPolicy StorageRomPolicy;
  RomPolicy VideoRomPolicy;
  RomPolicy OtherRomPolicy;
  uint8_t Board9[3];

  uint8_t StartInEasyMode;
  TuningPreset TuningMode;
  uint8_t PageAnimationOff;
  uint8_t Board10[1];
};
static_assert(sizeof(SetupStore) == 441);
static_assert(offsetof(SetupStore, FirmwareTpm) == 13 && offsetof(SetupStore, TpmExpected) == 40);
static_assert(offsetof(SetupStore, HideSataList) == 246 && offsetof(SetupStore, NoticeReason) == 353);
static_assert(offsetof(SetupStore, CsmSetting) == 423 && offsetof(SetupStore, StartInEasyMode) == 437);

struct PasswordStore {
  static constexpr char16_t Name[] = u"OrvikSTENSetup";
  static constexpr EFI_GUID Guid{0xC811FA38, 0x42C8, 0x4579, {0xA9, 0xBB, 0x60, 0xE9, 0x4E, 0xDD, 0xFB, 0x34}};

  uint8_t UserPassword[40];  // encoded; all zero when there is none
  uint8_t AdminPassword[40];
  LogoMode QuietBoot;
};
static_assert(sizeof(PasswordStore) == 81);

/// The security state of the drive that setup shows.
struct DriveSecurityStore {
  static constexpr char16_t Name[] = u"IDESecDev";
  static constexpr EFI_GUID Guid{0x3DD0DE67, 0x02D7, 0x4129, {0x91, 0x4A, 0x9F, 0x37, 0x7C, 0xC3, 0x4B, 0x0D}};

  uint16_t Count;
  uint16_t Supported;
  uint16_t Enabled;
  uint16_t Locked;
  uint16_t Frozen;
  uint16_t UserPasswordStatus;
  uint16_t MasterPasswordStatus;
  uint16_t ShowMaster;
  uint16_t MasterPasswordOffered;
  char16_t HddUserPassword[32];
  char16_t HddMasterPassword[32];
};
static_assert(sizeof(DriveSecurityStore) == 146);

struct SystemAccessStore {
  static constexpr char16_t Name[] = u"SystemAccess";
  static constexpr EFI_GUID Guid{0xE770BB69, 0xBCB4, 0x4D04, {0x9E, 0x97, 0x23, 0xFF, 0x94, 0x56, 0xFE, 0xAC}};

  uint8_t IsUser;
};

struct SecureBootStore {
  static constexpr char16_t Name[] = u"SecureBootSetup";
  static constexpr EFI_GUID Guid = MainFormSetGuid;

  uint8_t Enabled;
  uint8_t Board0[6];
};

struct NetworkStackStore {
  static constexpr char16_t Name[] = u"NetworkStackVar";
  static constexpr EFI_GUID Guid{0xD1405D16, 0x7AFC, 0x4695, {0xBB, 0x12, 0x41, 0x45, 0x9D, 0x36, 0x95, 0xA2}};

  uint8_t Enabled;
  uint8_t Board0[7];
};
static_assert(sizeof(NetworkStackStore) == 8);

/// Switches by which a board turns features of the driver on and off. They are no user settings.
struct BoardFeatureStore {
  static constexpr char16_t Name[] = u"SIBoardItemControl";
  static constexpr EFI_GUID Guid{0x0024FD50, 0x3BC1, 0x436C, {0xBD, 0xDD, 0x2C, 0x92, 0x51, 0x5C, 0x12, 0x85}};

  uint8_t Board0[1];
  uint8_t EasyModeBootMenu;
  uint8_t Board1[5];
  uint8_t KeepSetupHint;
  uint8_t Board2[1];
  uint8_t HideBrandImages;
  uint8_t Board3[11];
  uint8_t OfferHddMasterPassword;
  uint8_t Board4[2];
  uint8_t InternetUpdate;
  uint8_t Board5[4];
};
static_assert(sizeof(BoardFeatureStore) == 29 && offsetof(BoardFeatureStore, InternetUpdate) == 24);

struct LedStore {
  static constexpr char16_t Name[] = u"SetupLedData";
  static constexpr EFI_GUID Guid = SetupVariableGuid;

  uint8_t Effects;
  uint8_t Board0[2];
  uint8_t EffectsCopy;
};
static_assert(sizeof(LedStore) == 4);

/// The two switches are what the easy mode's tuning presets set.
struct TuningStore {
  static constexpr char16_t Name[] = u"TuningSettings";
  static constexpr EFI_GUID Guid{0xC05FBA7D, 0x7A92, 0x49E0, {0xBC, 0xEE, 0x23, 0x3B, 0x14, 0xDC, 0xA8, 0x03}};

  uint8_t Board0[8];
  uint8_t PerformanceBoost;
  uint8_t Board1[4];
  uint8_t PowerSaving;
  uint8_t Board2[114];
};

/// One fan's settings. The points are those of its manual curve, in degrees Celsius and percent.
struct FanSettings {
  FanControl Control;
  uint8_t Mode;  // 0 standard, 1 silent, 2 turbo, 3 manual
  uint8_t Board0[2];
  uint8_t LowerSpeedLimit;  // warns at (this + 1) x 100 rpm; 0 never warns
  uint8_t UpperTemperature;
  uint8_t UpperDuty;
  uint8_t MiddleTemperature[2];  // these four: [0] as a PWM fan, [1] as a DC fan
  uint8_t MiddleDuty[2];
  uint8_t LowerTemperature[2];
  uint8_t LowerDuty[2];
  uint8_t AllowStop;
  uint8_t Board1[2];
};
static_assert(sizeof(FanSettings) == 18);

struct FanStore {
  static constexpr char16_t Name[] = u"Airo";
  static constexpr EFI_GUID Guid = SetupVariableGuid;

  FanSettings Fans[3];  // processor, chassis 1, chassis 2
};

/// The standard curve of a fan. Its fifth point is always at full duty, which is 255.
struct FanBaseCurve {
  uint8_t Temperatures[5];
  uint8_t Duties[4];
};

struct FanCurveStore {
  static constexpr char16_t Name[] = u"AiroConfig";
  static constexpr EFI_GUID Guid = SetupVariableGuid;

  FanBaseCurve Curves[3][2];    // by fan; [0] as a PWM fan, [1] as a DC fan
  uint8_t TurboOffsets[2][5];   // subtracted from the temperatures
  uint8_t SilentOffsets[2][5];  // added to them
};
static_assert(sizeof(FanCurveStore) == 74);

#pragma pack(pop)
