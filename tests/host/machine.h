// The in-process UEFI that the host tests run on. Time is virtual, so nothing sleeps.
//
// A test starts on a powered machine that has boot and runtime services, the HII protocols, a status-code listener and
// the built image's firmware volume. Consoles and drives are there once the test connects them.
#pragma once

#include <string>

#include "platform/uefi/services.h"
#include "tests/host/core/clock.h"
#include "tests/host/core/cpu.h"
#include "tests/host/core/images.h"
#include "tests/host/core/memory.h"
#include "tests/host/core/variables.h"
#include "tests/host/devices/chipset.h"
#include "tests/host/devices/console.h"
#include "tests/host/devices/drive.h"
#include "tests/host/devices/firmware_volume.h"

namespace Host {

// Sets gST and the other globals; gImageHandle is the setup driver's image. Unit tests start with this done; a fuzz
// target or a benchmark calls it itself. Later calls do nothing.
void PowerOn();

struct StatusCode {
  uint32_t Type;
  uint32_t Value;

  friend bool operator==(const StatusCode&, const StatusCode&) = default;
};

struct StatusLog {
  std::vector<std::string> Lines;  // The debug trace. VORLAN_TRACE=1 in the environment also prints it.
  std::vector<StatusCode> Codes;
  bool Recording = true;

  bool Contains(std::string_view Text) const;
};
StatusLog& Log();

// Paths below the checkout and below its build folder.
std::string SourcePath(std::string_view Relative);
std::string BuildPath(std::string_view Relative);
Bytes ReadHostFile(const std::string& Path);

// Prints a benchmark's figure beside the most that it may be.
void ReportFigure(std::string_view What, double Value, double Budget, std::string_view Unit);

}  // namespace Host
