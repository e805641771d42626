// Each variable that a boot reads, in turn absent, too short, too long and random, on a machine that has been set up
// once. Setup must come up usable and save, or say why it cannot, with no sanitizer report.
#include <random>

#include "platform/protocols/setup_stores.h"
#include "platform/uefi/text/print.h"
#include "tests/unit/abuse/boots.h"

namespace {

using namespace Host;

enum class Damage { Absent, Short, Long, Random };
constexpr size_t LongerBy = 4099;
constexpr size_t MostRandomSize = 64;
constexpr int Chunks = 3;  // Of the variables, each a test of its own, so that they run side by side.

void EnterAndSave(uint64_t&) {
  Abuse::StartAndEnterSetup();
  Abuse::ChangeAndSave();
  EXPECT_TRUE(Cpu().WasReset());
}

struct SetUpMachine {
  std::vector<StoredVariable> Nvram;
  std::vector<VariableName> Read;
};

// Two boots that save: the first on a new machine, the second on what the first left. Both read.
const SetUpMachine& Machine() {
  static const SetUpMachine Machine = [] {
    const Abuse::BootResult First = Abuse::RunBoot({}, EnterAndSave, true);
    const Abuse::BootResult Second = Abuse::RunBoot(First.Nvram, EnterAndSave, false);
    SetUpMachine Result{First.Nvram, First.Read};
    for (const VariableName& Id : Second.Read) {
      if (std::ranges::find(Result.Read, Id) == Result.Read.end()) Result.Read.push_back(Id);
    }
    return Result;
  }();
  return Machine;
}

std::vector<StoredVariable> Damaged(std::vector<StoredVariable> Nvram, const VariableName& Id, Damage Kind,
                                    std::mt19937& Random) {
  const auto Found = std::ranges::find(Nvram, Id, &StoredVariable::Id);
  if (Kind == Damage::Absent) {
    if (Found != Nvram.end()) Nvram.erase(Found);
    return Nvram;
  }
  StoredVariable& Variable =
      Found != Nvram.end() ? *Found : Nvram.emplace_back(StoredVariable{Id, VariableAccess::StoredRuntime, {}});
  const auto Noise = [&] { return static_cast<uint8_t>(Random()); };
  switch (Kind) {
    case Damage::Short:
      Variable.Data.resize(Variable.Data.size() / 2, Noise());
      if (Variable.Data.empty()) Variable.Data.push_back(Noise());
      break;
    case Damage::Long:
      for (size_t Extra = 0; Extra < LongerBy; ++Extra) Variable.Data.push_back(Noise());
      break;
    default:
      if (Variable.Data.empty()) Variable.Data.resize(1 + Random() % MostRandomSize);
      std::ranges::generate(Variable.Data, Noise);
  }
  return Nvram;
}

class DamagedVariables : public testing::TestWithParam<std::tuple<Damage, int>> {};

TEST_P(DamagedVariables, StillEnterAndSave) {
  const auto [Kind, Chunk] = GetParam();
  const std::vector<VariableName>& Read = Machine().Read;
  ASSERT_GT(Read.size(), 10U);
  for (size_t Index = Chunk; Index < Read.size(); Index += Chunks) {
    std::mt19937 Random(static_cast<unsigned>(Index));
    const auto Nvram = Damaged(Machine().Nvram, Read[Index], Kind, Random);
    // Random bytes in the password store are a password, which setup rightly asks for.
    const bool AsksForPassword = Kind == Damage::Random && Read[Index].Name == PasswordStore::Name;
    const Abuse::BootResult Result = Abuse::RunBoot(Nvram, [&](uint64_t&) {
      Abuse::StartAndEnterSetup();
      if (AsksForPassword) return;
      EXPECT_TRUE(Abuse::SetupIsUsable()) << testing::PrintToString(ShownTexts());
      Abuse::ChangeAndSave();
      // A random store may hold values that the forms refuse to submit.
      Abuse::ExpectSavedOrCarriedOn();
    });
    EXPECT_TRUE(Result.Clean) << ToUtf8(Read[Index].Name);
  }
}

INSTANTIATE_TEST_SUITE_P(Each, DamagedVariables,
                         testing::Combine(testing::Values(Damage::Absent, Damage::Short, Damage::Long, Damage::Random),
                                          testing::Range(0, Chunks)));

}  // namespace
