/*
 * Runs a boot in a forked child and brings its result back through shared memory, and offers the
 * steps that such boots are made of. RunBoot maps the memory and forks. The child loads the NVRAM,
 * runs the test's code, writes its result and exits with a status that tells whether it failed,
 * which the parent turns into Clean. The remaining functions drive setup by keyboard and are meant
 * to be called inside the child.
 */
#include "tests/unit/abuse/boots.h"

#include <sanitizer/lsan_interface.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "engine/state.h"
#include "gui/pages/screens/mode_switch.h"
#include "tests/support/board.h"

namespace Abuse {
namespace {

using namespace Host;

// 16 MiB, which must hold the whole result: the NVRAM, if kept, and the names of the variables
// read.
constexpr size_t ReportSize = size_t{16} << 20;

// The child writes its result into memory that the parent shares, as plain words and bytes.
class Report {
 public:
  explicit Report(uint8_t* Memory) : mAt(Memory) {}

  void Put(uint64_t Word) { Put(&Word, sizeof(Word)); }
  void Put(const void* Data, size_t Size) {
    std::memcpy(mAt, Data, Size);
    mAt += Size;
  }
  void Put(const VariableName& Id) {
    // The length counts UTF-16 units, so "Setup" takes 8 bytes of length, 10 of text and 16 of
    // GUID. Name reads them back in the same order.
    Put(Id.Name.size());
    Put(Id.Name.data(), Id.Name.size() * sizeof(char16_t));
    Put(&Id.Guid, sizeof(Id.Guid));
  }

  uint64_t Word() {
    uint64_t Word = 0;
    Get(&Word, sizeof(Word));
    return Word;
  }
  void Get(void* Data, size_t Size) {
    std::memcpy(Data, mAt, Size);
    mAt += Size;
  }
  VariableName Name() {
    VariableName Id{std::u16string(Word(), u'\0'), {}};
    Get(Id.Name.data(), Id.Name.size() * sizeof(char16_t));
    Get(&Id.Guid, sizeof(Id.Guid));
    return Id;
  }

 private:
  uint8_t* mAt;
};

// ReadResult must take the fields in exactly this order, since nothing in the memory marks what a
// field is.
void WriteResult(uint8_t* Memory, const BootResult& Result, bool KeepNvram) {
  Report Out{Memory};
  Out.Put(Result.Count);
  // A count of zero stands for NVRAM that was not asked for, and ReadResult then returns an empty
  // list.
  Out.Put(KeepNvram ? Result.Nvram.size() : 0);
  for (const StoredVariable& Variable : KeepNvram ? Result.Nvram : std::vector<StoredVariable>{}) {
    Out.Put(Variable.Id);
    Out.Put(Variable.Attributes);
    Out.Put(Variable.Data.size());
    Out.Put(Variable.Data.data(), Variable.Data.size());
  }
  Out.Put(Result.Read.size());
  for (const VariableName& Id : Result.Read) Out.Put(Id);
}

BootResult ReadResult(uint8_t* Memory) {
  Report In{Memory};
  BootResult Result;
  Result.Count = In.Word();
  Result.Nvram.resize(In.Word());
  for (StoredVariable& Variable : Result.Nvram) {
    Variable.Id = In.Name();
    Variable.Attributes = static_cast<uint32_t>(In.Word());
    Variable.Data.resize(In.Word());
    In.Get(Variable.Data.data(), Variable.Data.size());
  }
  Result.Read.resize(In.Word());
  for (VariableName& Id : Result.Read) Id = In.Name();
  return Result;
}

[[noreturn]] void RunInChild(uint8_t* Memory, const std::vector<StoredVariable>& Nvram,
                             const std::function<void(uint64_t&)>& Boot, bool KeepNvram, unsigned Limit) {
  // When the time is up, SIGALRM ends the process, and RunBoot recognises the hang by that signal.
  alarm(Limit);
  // The child starts with the failures of the test so far, and answers only for its own.
  const auto Failures = [] {
    return testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
  };
  const int Earlier = Failures();
  BootResult Result;
  Variables().All = Nvram;
  Variables().BeforeRead = [&](const VariableName& Id) {
    if (std::ranges::find(Result.Read, Id) == Result.Read.end()) Result.Read.push_back(Id);
  };
  Boot(Result.Count);
  // The hooks may refer to locals of Boot, which are gone once it has returned, and this one
  // refers to Result.
  Variables().BeforeRead = nullptr;
  Variables().BeforeWrite = nullptr;
  Pool().FailAfter.reset();
  Result.Nvram = Variables().All;
  WriteResult(Memory, Result, KeepNvram);
  // The leak check reports what it finds but lets the process go on, so the exit status can carry
  // the outcome. It is skipped when an expectation has already failed.
  const bool Failed = Failures() > Earlier || __lsan_do_recoverable_leak_check() != 0;
  // _exit neither flushes streams nor runs exit handlers, so the child's messages must be written
  // out first.
  std::fflush(nullptr);
  _exit(Failed);
}

}  // namespace

BootResult RunBoot(const std::vector<StoredVariable>& Nvram, const std::function<void(uint64_t&)>& Boot, bool KeepNvram,
                   std::chrono::seconds Limit) {
  auto* Memory =
      static_cast<uint8_t*>(mmap(nullptr, ReportSize, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  EXPECT_NE(Memory, MAP_FAILED);
  // These words are the count and the lengths of two empty lists. If the child dies before
  // WriteResult, ReadResult finds an empty result here.
  std::memset(Memory, 0, sizeof(uint64_t) * 3);
  // Text still buffered at the fork would be printed twice, once by each process.
  std::fflush(nullptr);
  const pid_t Child = fork();
  if (Child == 0) RunInChild(Memory, Nvram, Boot, KeepNvram, static_cast<unsigned>(Limit.count()));
  int Status = 0;
  waitpid(Child, &Status, 0);
  BootResult Result = ReadResult(Memory);
  Result.Clean = WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
  // The child's failed expectations exist only in its own copy of the test, so this is what fails
  // the test in the parent.
  EXPECT_TRUE(Result.Clean) << (WIFSIGNALED(Status) && WTERMSIG(Status) == SIGALRM ? "the boot hung" : "");
  munmap(Memory, ReportSize);
  return Result;
}

void StartAndEnterSetup() {
  StartSetupDriver();
  EnterGraphicalSetup();
  // The store may ask for the easy page first; these tests work the full one.
  if (IsEasyPageShown()) Keyboard().Press(SCAN_F7);
  SettleSetup();
}

bool SetupIsUsable() {
  if (!Cpu().IsRunning() || !gInSetup || RowPrompts().empty()) return false;
  const std::string First = FocusedText();
  Keyboard().Press(SCAN_DOWN);
  const std::string Second = FocusedText();
  Keyboard().Press(SCAN_UP);
  // Either key may be the one that moves the focus. On the last row Down may change nothing, and
  // then Up has to.
  return Second != First || FocusedText() != Second;
}

bool ReportedSetupNotOpened() {
  constexpr std::string_view Title = "Setup could not be opened";
  // Without memory for its screen, setup reports it on the text console.
  if (!Shows(Title) && !Console().Shows(Title)) return false;
  PressEnter();
  EXPECT_TRUE(Cpu().RunToEnd(5s));
  EXPECT_FALSE(gInSetup);
  return true;
}

void ChangeAndSave() {
  OpenTab("Tool");
  OpenPath("Tool", {"Inventory"});
  // The new name must differ from the current one, or there would be nothing to save: a boot on
  // NVRAM that already holds "abused" types "abused again".
  TypeValue("System Name", RowValue("System Name") == "abused" ? u"abused again" : u"abused");
  Keyboard().Press(SCAN_F10);
  PressEnter();
  Cpu().RunToEnd(5s);
}

void ExpectSavedOrCarriedOn() {
  if (Cpu().WasReset()) return;
  const bool Reported = Shows("Submit error") || Shows("Ok");
  EXPECT_TRUE(Reported) << "neither saved nor reported: " << testing::PrintToString(ShownTexts());
  if (Reported) PressEnter();
  // If the run ended without a reset, the check below fails, because the processor is no longer
  // running.
  if (Cpu().RunToEnd(2s) && Cpu().WasReset()) return;
  EXPECT_TRUE(SetupIsUsable()) << testing::PrintToString(ShownTexts());
}

}  // namespace Abuse
