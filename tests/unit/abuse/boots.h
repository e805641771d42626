// Whole boots of the machine under abuse, each in a process of its own.
//
// The firmware keeps its state in globals, so a boot that ends in a reset cannot be followed by another in the same
// process. These tests run many boots in a row, so each runs in a child of the test's process, and reports back.
#pragma once

#include <gmock/gmock.h>

#include <functional>

#include "tests/host/core/variables.h"
#include "tests/support/setup.h"

namespace Abuse {

// What a boot hands back to the test: some counts and, when asked for, the NVRAM as the boot left it.
struct BootResult {
  bool Clean = false;  // No failed expectation, sanitizer report, leak or hang.
  uint64_t Count = 0;
  std::vector<Host::StoredVariable> Nvram;
  std::vector<VariableName> Read;  // Each variable that the boot read, once, in the order of the first read.
};

// Powers the machine on in a child process with this NVRAM, runs the code, and waits for it. The code may fail
// expectations, and may set `Count`. A child that runs longer than `Limit` counts as a hang.
BootResult RunBoot(const std::vector<Host::StoredVariable>& Nvram, const std::function<void(uint64_t& Count)>& Boot,
                   bool KeepNvram = false, std::chrono::seconds Limit = std::chrono::seconds{60});

// Starts the driver and enters the graphical setup, as the user's first key press would.
void StartAndEnterSetup();
// Whether setup reacts: its page has rows, and a key moves the focus.
bool SetupIsUsable();
// When setup could not be opened, it says so, and is left with Ok; false when it opened.
bool ReportedSetupNotOpened();
// Changes a setting, then saves with F10. Returns with the machine reset or the failure shown.
void ChangeAndSave();
// Setup has either saved and reset the machine, or shows why it did not, and is usable once that is closed. A report
// that came after the settings were saved is followed by the reset.
void ExpectSavedOrCarriedOn();

}  // namespace Abuse
