// The questions whose options are not in the forms: the boot order, the driver order and a legacy group's devices.
// Each builder gives Control a private copy of its question, with one option for each live entry and "Disabled".
// The entry at SelectedIndex (hidden ones count) is the default.
#pragma once

#include <optional>

#include "platform/uefi/base.h"

struct CONTROL_RECORD;

void BuildBootOrderOptions(CONTROL_RECORD& Control, size_t SelectedIndex);
void BuildDriverOrderOptions(CONTROL_RECORD& Control, size_t SelectedIndex);

// A question that deletes a boot or driver option: after its own first option, which deletes nothing, every option
// that is neither hidden nor a legacy group.
void BuildDeleteOptions(CONTROL_RECORD& Control, bool OfBootOptions);

// For gCurrentLegacyGroup. Also moves the question's offset to that group's entries.
void BuildLegacyDeviceOptions(CONTROL_RECORD& Control, size_t SelectedIndex);

// The package lists that hold the names of the boot order's and the driver order's options, which the order
// questions offer; null until an order is first built.
extern EFI_HII_HANDLE gBootOrderOptionHandle;
extern EFI_HII_HANDLE gDriverOrderOptionHandle;

// A string of that package that holds the name of the option at that index of gBootOptions or gDriverOptions. For
// the order's own package it is the option's lasting token there, which holds the name once building the order has
// published the names.
EFI_STRING_ID GetBootOptionNameToken(EFI_HII_HANDLE HiiHandle, size_t OptionIndex);
EFI_STRING_ID GetDriverOptionNameToken(EFI_HII_HANDLE HiiHandle, size_t OptionIndex);

// Makes the n-th legacy group the one being edited, and tells the forms how many devices it has.
void EditLegacyGroup(size_t Position);

// Spans a step that reloads the cache or moves the boot options: afterwards the same legacy group is being edited.
class KeptLegacyGroup {
 public:
  KeptLegacyGroup();
  KeptLegacyGroup(const KeptLegacyGroup&) = delete;
  ~KeptLegacyGroup();

 private:
  std::optional<uint16_t> mNumber;
};
