/*
 * Brings the reference board up inside the host process. StartBoard connects the consoles, runs
 * the driver entries in the order of the table and then publishes the languages; AnnounceConsoles
 * signals the event group as a separate step, so a test can act between the two. A driver that
 * fails to start aborts the process.
 */
#include "tests/support/board.h"

#include <cstdio>
#include <cstdlib>

#include "board/boot_phase/languages.h"
#include "board/common/events.h"
#include "board/console_control/console_control.h"
#include "board/fan_calibration/fan_calibration.h"
#include "board/forms/forms.h"
#include "board/key_codes/key_codes.h"
#include "board/monitor_chip/monitor_chip.h"
#include "board/pictures/pictures.h"
#include "board/platform_info/platform_info.h"
#include "board/pointer/pointer.h"
#include "board/profiles/profiles.h"
#include "board/sample_health/sample_health.h"
#include "board/security/security.h"
#include "board/simulated_drive/simulated_drive.h"
#include "platform/uefi/event.h"
#include "tests/host/machine.h"

namespace Host {
namespace {

// The drivers that need no device beyond those of the host.
constexpr ImageEntry Drivers[] = {
    Board::FormsEntry,       Board::ConsoleControlEntry, Board::KeyCodesEntry,       Board::SampleHealthEntry,
    Board::PicturesEntry,    Board::PointerEntry,        Board::SecurityEntry,       Board::SimulatedDriveEntry,
    Board::MonitorChipEntry, Board::PlatformInfoEntry,   Board::FanCalibrationEntry, Board::ProfilesEntry,
};

}  // namespace

void StartBoard() {
  ConnectConsoles();
  for (const ImageEntry& Driver : Drivers) {
    if (!EFI_ERROR(Images().StartDriver(Driver))) continue;
    // The number is the index in Drivers, counted from 0: 2 means KeyCodesEntry. An entry point
    // carries no name to print.
    std::fprintf(stderr, "The board's driver number %td did not start.\n", &Driver - Drivers);
    std::abort();
  }
  Board::PublishLanguages();
}

void AnnounceConsoles() { SignalEventGroup(Board::ConsolesConnectedGroup); }

}  // namespace Host
