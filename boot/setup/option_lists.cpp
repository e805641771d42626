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

void SetOptionsAndDisabled(CONTROL_RECORD& Control, std::vector<LiveOption> Options, uint16_t DisabledValue) {
  Options.push_back({GetSharedTextToken(Control.HiiHandle, GetHiiString(Str::Disabled)), DisabledValue});
  CloneQuestionOpcode(Control, Options);
}

std::vector<LiveOption> ListVisible(std::span<const BOOT_OPTION> Options, EFI_HII_HANDLE HiiHandle,
                                    EFI_STRING_ID (*GetNameToken)(EFI_HII_HANDLE, size_t), size_t SelectedIndex) {
  std::vector<LiveOption> Visible;
  for (size_t Index = 0; Index < Options.size(); ++Index) {
    if (Options[Index].IsHidden()) continue;
    Visible.push_back({GetNameToken(HiiHandle, Index), Options[Index].OptionNumber, Index == SelectedIndex});
  }
  return Visible;
}

void PublishLegacyDeviceCount() {
  if (gCurrentLegacyGroup) SetCachedValue(VarIndex::LegacyDeviceCount, 0, gCurrentLegacyGroup->LegacyDeviceCount());
}

}  // namespace

void BuildBootOrderOptions(CONTROL_RECORD& Control, size_t SelectedIndex) {
  SetOptionsAndDisabled(Control, ListVisible(gBootOptions, Control.HiiHandle, GetBootOptionNameToken, SelectedIndex),
                        gUnusedBootOptionNumber);
}

void BuildDriverOrderOptions(CONTROL_RECORD& Control, size_t SelectedIndex) {
  SetOptionsAndDisabled(Control,
                        ListVisible(gDriverOptions, Control.HiiHandle, GetDriverOptionNameToken, SelectedIndex),
                        gUnusedDriverOptionNumber);
}

void BuildLegacyDeviceOptions(CONTROL_RECORD& Control, size_t SelectedIndex) {
  if (!IsLegacyGroupBeingEdited()) return;
  std::vector<LiveOption> Options;
  for (const LEGACY_DEVICE& Device : gCurrentLegacyGroup->LegacyDevices) {
    const bool IsSelected = Options.size() == SelectedIndex;
    Options.push_back({GetSharedTextToken(Control.HiiHandle, Device.Name), Device.BbsIndex, IsSelected});
  }
  SetOptionsAndDisabled(Control, std::move(Options), gUnusedBootOptionNumber);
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
