#include "boot/setup/option_lists.h"

#include <algorithm>

#include "boot/legacy/legacy_groups.h"
#include "boot/options/option_names.h"
#include "engine/forms/opcodes.h"
#include "engine/services/special_questions.h"
#include "engine/services/upper_layers.h"
#include "engine/strings/strings.h"
#include "resources/string_ids.h"

namespace {

// A group's type and length come before its devices in "LegacyDevOrder".
constexpr size_t LegacyGroupHeadSize = sizeof(uint32_t) + sizeof(uint16_t);

EFI_STRING_ID GetDisabledToken(EFI_HII_HANDLE HiiHandle) {
  return GetSharedTextToken(HiiHandle, GetHiiString(Str::Disabled));
}

void SetOptionsAndDisabled(CONTROL_RECORD& Control, std::vector<LiveOption> Options, uint16_t DisabledValue,
                           EFI_STRING_ID DisabledToken) {
  Options.push_back({DisabledToken, DisabledValue});
  CloneQuestionOpcode(Control, Options);
}

// Every slot of an order offers the same names, and a name's lookup costs as much as the package has strings. So
// they are looked up once for the first slot of a list, and the others take them over: a long order stays linear.
struct OrderNames {
  const BOOT_OPTION* Options = nullptr;
  size_t Count = 0;
  EFI_HII_HANDLE HiiHandle = nullptr;
  std::vector<EFI_STRING_ID> Tokens;
  EFI_STRING_ID Disabled = InvalidStringId;
};

const OrderNames& LookUpOrderNames(std::span<const BOOT_OPTION> Options, EFI_HII_HANDLE HiiHandle,
                                   EFI_STRING_ID (*GetNameToken)(EFI_HII_HANDLE, size_t), size_t SelectedIndex) {
  static OrderNames Known[2];
  OrderNames& Last = Known[Options.data() == gDriverOptions.data()];
  if (SelectedIndex == 0 || Last.Options != Options.data() || Last.Count != Options.size() ||
      Last.HiiHandle != HiiHandle) {
    Last = {Options.data(), Options.size(), HiiHandle, {}, GetDisabledToken(HiiHandle)};
    for (size_t Index = 0; Index < Options.size(); ++Index)
      Last.Tokens.push_back(Options[Index].IsHidden() ? InvalidStringId : GetNameToken(HiiHandle, Index));
  }
  return Last;
}

void BuildOrderOptions(CONTROL_RECORD& Control, std::span<const BOOT_OPTION> Options,
                       EFI_STRING_ID (*GetNameToken)(EFI_HII_HANDLE, size_t), size_t SelectedIndex,
                       uint16_t DisabledValue) {
  const OrderNames& Names = LookUpOrderNames(Options, Control.HiiHandle, GetNameToken, SelectedIndex);
  std::vector<LiveOption> Visible;
  Visible.reserve(Options.size() + 1);
  for (size_t Index = 0; Index < Options.size(); ++Index) {
    if (Options[Index].IsHidden()) continue;
    Visible.push_back({Names.Tokens[Index], Options[Index].OptionNumber, Index == SelectedIndex});
  }
  SetOptionsAndDisabled(Control, std::move(Visible), DisabledValue, Names.Disabled);
}

void PublishLegacyDeviceCount() {
  if (gCurrentLegacyGroup) SetCachedValue(VarIndex::LegacyDeviceCount, 0, gCurrentLegacyGroup->LegacyDeviceCount());
}

}  // namespace

void BuildBootOrderOptions(CONTROL_RECORD& Control, size_t SelectedIndex) {
  BuildOrderOptions(Control, gBootOptions, GetBootOptionNameToken, SelectedIndex, gUnusedBootOptionNumber);
}

void BuildDriverOrderOptions(CONTROL_RECORD& Control, size_t SelectedIndex) {
  BuildOrderOptions(Control, gDriverOptions, GetDriverOptionNameToken, SelectedIndex, gUnusedDriverOptionNumber);
}

void BuildLegacyDeviceOptions(CONTROL_RECORD& Control, size_t SelectedIndex) {
  if (!IsLegacyGroupBeingEdited()) return;
  std::vector<LiveOption> Options;
  for (const LEGACY_DEVICE& Device : gCurrentLegacyGroup->LegacyDevices) {
    const bool IsSelected = Options.size() == SelectedIndex;
    Options.push_back({GetSharedTextToken(Control.HiiHandle, Device.Name), Device.BbsIndex, IsSelected});
  }
  SetOptionsAndDisabled(Control, std::move(Options), gUnusedBootOptionNumber, GetDisabledToken(Control.HiiHandle));
  if (Control.Is(IfrOp::OneOf)) {
    IfrAs<EFI_IFR_QUESTION>(Control.Question).VarOffset += gCurrentLegacyGroup->LegacyOrderOffset + LegacyGroupHeadSize;
  }
}

EFI_STRING_ID GetBootOptionNameToken(EFI_HII_HANDLE HiiHandle, size_t OptionIndex) {
  if (OptionIndex >= gBootOptions.size()) return InvalidStringId;
  return GetSharedTextToken(HiiHandle, GetBootOptionDisplayName(gBootOptions[OptionIndex]));
}

EFI_STRING_ID GetDriverOptionNameToken(EFI_HII_HANDLE HiiHandle, size_t OptionIndex) {
  if (OptionIndex >= gDriverOptions.size()) return InvalidStringId;
  return GetSharedTextToken(HiiHandle, gDriverOptions[OptionIndex].Description);
}

void EditLegacyGroup(size_t Position) {
  SelectLegacyGroup(Position);
  PublishLegacyDeviceCount();
}

bool IsLegacyGroupBeingEdited() {
  return std::ranges::any_of(gBootOptions, [](const BOOT_OPTION& Option) { return &Option == gCurrentLegacyGroup; });
}

KeptLegacyGroup::KeptLegacyGroup() {
  if (IsLegacyGroupBeingEdited()) mNumber = gCurrentLegacyGroup->OptionNumber;
}

KeptLegacyGroup::~KeptLegacyGroup() {
  gCurrentLegacyGroup = mNumber ? FindBootOption(*mNumber) : nullptr;
  PublishLegacyDeviceCount();
}
