#include "boot/options/key_options.h"

#include "boot/options/boot_options.h"
#include "boot/options/option_variables.h"
#include "platform/uefi/devices/console.h"
#include "platform/uefi/services.h"

std::vector<KEY_OPTION> gKeyOptions;

namespace {

constexpr uint32_t KeyOptionsSupported = 0x01;
constexpr size_t HeadPadding = 2;
constexpr unsigned KeyCountShift = 30;
constexpr unsigned FirstModifierBit = 8;

/// In the order of their bits in a key option.
constexpr uint32_t Modifiers[] = {EFI_LEFT_SHIFT_PRESSED | EFI_RIGHT_SHIFT_PRESSED,
                                  EFI_LEFT_CONTROL_PRESSED | EFI_RIGHT_CONTROL_PRESSED,
                                  EFI_LEFT_ALT_PRESSED | EFI_RIGHT_ALT_PRESSED,
                                  EFI_LEFT_LOGO_PRESSED | EFI_RIGHT_LOGO_PRESSED,
                                  EFI_MENU_KEY_PRESSED,
                                  EFI_SYS_REQ_PRESSED};

bool MatchesItsBootOption(const KEY_OPTION& Key) {
  const auto Option = NvramVariable{BootOptionVariableName(Key.BootOption).c_str(), EFI_GLOBAL_VARIABLE}.Read();
  uint32_t Crc = 0;
  if (Option && !Option->empty()) gBS->CalculateCrc32(Option->data(), Option->size(), &Crc);
  return Crc != 0 && Crc == Key.BootOptionCrc;
}

void AddKeyOption(const OptionVariable& Variable) {
  const auto Key = ParseKeyOption(Variable.Read());
  if (Key && MatchesItsBootOption(*Key)) gKeyOptions.push_back(*Key);
}

void AnnounceKeyOptionSupport() {
  NvramVariable Support{u"BootOptionSupport", EFI_GLOBAL_VARIABLE, VariableAccess::VolatileRuntime};
  uint32_t Attributes = 0;
  const auto Stored = Support.Read(&Attributes);
  if (Stored) Support.Attributes = Attributes;
  Support.WriteValue(ReadAt<uint32_t>(Stored.value_or(Bytes{})).value_or(0) | KeyOptionsSupported);
}

}  // namespace

std::optional<KEY_OPTION> ParseKeyOption(ByteSpan Variable) {
  ByteReader In{Variable};
  KEY_OPTION Option{.KeyShiftState = EFI_SHIFT_STATE_VALID};
  const uint32_t KeyData = In.U32();
  Option.BootOptionCrc = In.U32();
  Option.BootOption = In.U16();

  const size_t KeyCount = KeyData >> KeyCountShift;
  if (In.Remaining() != KeyCount * sizeof(EFI_INPUT_KEY)) In.Skip(HeadPadding);
  for (size_t Key = 0; Key < KeyCount; ++Key) {
    Option.ScanCode |= In.U16();
    Option.UnicodeChar |= In.U16();
  }
  for (size_t Bit = 0; Bit < std::size(Modifiers); ++Bit) {
    if (KeyData >> (FirstModifierBit + Bit) & 1) Option.KeyShiftState |= Modifiers[Bit];
  }
  return In.Ok() ? std::optional{Option} : std::nullopt;
}

void LoadKeyOptions() {
  AnnounceKeyOptionSupport();
  ReadKeyOptions(ListOptionVariables().value_or(OptionVariables{}).Keys);
}

void ReadKeyOptions(std::span<const OptionVariable> Variables) {
  gKeyOptions.clear();
  for (const OptionVariable& Variable : Variables) AddKeyOption(Variable);
}
