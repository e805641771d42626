// What opening the Boot tab costs with a thousand boot options, against the same with ten.
//
// Each count runs in a child process of its own, on a machine of its own.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <ctime>

#include "gui/pages/screens/page_tabs.h"
#include "tests/support/sample_options.h"
#include "tests/support/setup.h"

namespace {

using namespace Host;

constexpr size_t Few = 10;
constexpr size_t Many = 1000;
constexpr double Budget = 10;
constexpr int Rounds = 5;

// Seconds of this process's time on the processor, which other work on the machine changes less than the clock's.
struct Openings {
  double First = INFINITY;  // The page body is built then.
  double Again = INFINITY;  // From the tab beside it, with the body kept.
};

double ProcessorSeconds() {
  timespec Now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
  return static_cast<double>(Now.tv_sec) + static_cast<double>(Now.tv_nsec) / 1e9;
}

std::string FocusedTab() { return gMainFrameFocusItem ? ToUtf8(gMainFrameFocusItem->ShownValue.Text()) : ""; }

// From the key that moves the tab bar onto the Boot tab until the page has slid in, as a user sees it open. The slide
// takes a fixed time, in which the firmware draws as many frames as it can.
double MeasureStepOntoBoot() {
  const double Before = ProcessorSeconds();
  Keyboard().Press(SCAN_RIGHT);
  SettleSetup();
  return ProcessorSeconds() - Before;
}

Openings Measure(size_t Count) {
  PowerOn();
  Log().Recording = false;
  SampleOptions Options(Count);
  StartSetupDriver();
  EnterGraphicalSetup();
  OpenTab("Boot");
  Keyboard().Press(SCAN_LEFT);
  SettleSetup();
  const std::string Before = FocusedTab();
  // Setup builds the page anew each time that it is entered. The quickest of some rounds is the least disturbed by
  // whatever else the machine does.
  Openings Quickest;
  for (int Round = 0; Round < Rounds; ++Round) {
    LeaveGraphicalSetup();
    EnterGraphicalSetup();
    OpenTab(Before);
    Quickest.First = std::min(Quickest.First, MeasureStepOntoBoot());
    Keyboard().Press(SCAN_LEFT);
    SettleSetup();
    Quickest.Again = std::min(Quickest.Again, MeasureStepOntoBoot());
    if (FocusedTab() != "Boot") std::exit(1);
  }
  LeaveGraphicalSetup();
  return Quickest;
}

Openings MeasureInChild(size_t Count) {
  int Pipe[2];
  if (pipe(Pipe) != 0) std::exit(1);
  const pid_t Child = fork();
  if (Child == 0) {
    const Openings Result = Measure(Count);
    std::exit(write(Pipe[1], &Result, sizeof Result) == sizeof Result ? 0 : 1);
  }
  Openings Result;
  int Status = 0;
  const bool Read = read(Pipe[0], &Result, sizeof Result) == sizeof Result;
  waitpid(Child, &Status, 0);
  if (!Read || Status != 0) std::exit(1);
  return Result;
}

void Report(std::string_view What, double WithMany, double WithFew) {
  std::printf("%s: %.3f s with %zu options, %.3f s with %zu\n", std::string(What).c_str(), WithMany, Many, WithFew,
              Few);
  ReportFigure(std::string(What) + ", a thousand options against ten", WithMany / WithFew, Budget, "times");
}

}  // namespace

int main() {
  const Openings WithFew = MeasureInChild(Few);
  const Openings WithMany = MeasureInChild(Many);
  Report("Boot tab, first opening", WithMany.First, WithFew.First);
  Report("Boot tab, opening again", WithMany.Again, WithFew.Again);
}
