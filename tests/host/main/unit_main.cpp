// Runs every selected test in a process of its own, several at a time. Firmware keeps its state in globals and never
// exits, so a new process is the only honest reset.
#include <gmock/gmock.h>
#include <sanitizer/lsan_interface.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <thread>

#include "tests/host/machine.h"

namespace {

constexpr unsigned TimeLimitSeconds = 240;

struct RunningTest {
  std::string Name;
  int Output;
};

// GoogleTest applies its filter only when it runs or lists; a listing marks the tests without running them.
std::vector<std::string> SelectedTests() {
  GTEST_FLAG_SET(list_tests, true);
  testing::internal::CaptureStdout();
  const bool Listed = RUN_ALL_TESTS() == 0;
  testing::internal::GetCapturedStdout();
  GTEST_FLAG_SET(list_tests, false);

  std::vector<std::string> Names;
  const testing::UnitTest& All = *testing::UnitTest::GetInstance();
  for (int S = 0; Listed && S < All.total_test_suite_count(); ++S) {
    const testing::TestSuite& Suite = *All.GetTestSuite(S);
    for (int T = 0; T < Suite.total_test_count(); ++T) {
      if (Suite.GetTestInfo(T)->should_run())
        Names.push_back(std::string{Suite.name()} + "." + Suite.GetTestInfo(T)->name());
    }
  }
  return Names;
}

[[noreturn]] void RunInChild(const RunningTest& Test) {
  dup2(Test.Output, STDOUT_FILENO);
  dup2(Test.Output, STDERR_FILENO);
  alarm(TimeLimitSeconds);
  GTEST_FLAG_SET(filter, Test.Name);
  Host::PowerOn();
  const bool Failed = RUN_ALL_TESTS() != 0 || __lsan_do_recoverable_leak_check() != 0;
  std::fflush(nullptr);
  _exit(Failed);  // As in the firmware, no global is ever destroyed.
}

bool Finish(const RunningTest& Test, int Status) {
  if (Status != 0) {
    lseek(Test.Output, 0, SEEK_SET);
    char Chunk[4096];
    for (ssize_t Size; (Size = read(Test.Output, Chunk, sizeof(Chunk))) > 0;) std::fwrite(Chunk, 1, Size, stdout);
    std::printf("FAILED %s%s\n\n", Test.Name.c_str(),
                WIFSIGNALED(Status) && WTERMSIG(Status) == SIGALRM ? " (timed out)" : "");
  }
  close(Test.Output);
  return Status == 0;
}

}  // namespace

// An abort, such as a failed assertion of the standard library, also gets its stack trace.
extern "C" const char* __asan_default_options() { return "handle_abort=1"; }
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1"; }

int main(int Count, char** Arguments) {
  testing::InitGoogleMock(&Count, Arguments);
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  const std::vector<std::string> Names = SelectedTests();
  if (Names.size() == 1) RunInChild({Names.front(), STDOUT_FILENO});  // In this process, for a debugger.

  std::map<pid_t, RunningTest> Running;
  size_t Started = 0;
  size_t Passed = 0;
  while (Started < Names.size() || !Running.empty()) {
    if (Started < Names.size() && Running.size() < std::thread::hardware_concurrency()) {
      const RunningTest Test{Names[Started++], memfd_create("output", 0)};
      std::fflush(nullptr);
      const pid_t Child = fork();
      if (Child == 0) RunInChild(Test);
      Running[Child] = Test;
    } else {
      int Status = 0;
      const auto Ended = Running.extract(wait(&Status));
      if (Ended) Passed += Finish(Ended.mapped(), Status);
    }
  }
  std::printf("%s: %zu passed, %zu failed\n", basename(Arguments[0]), Passed, Names.size() - Passed);
  std::fflush(nullptr);
  _exit(Passed == Names.size() && !Names.empty() ? 0 : 1);
}
