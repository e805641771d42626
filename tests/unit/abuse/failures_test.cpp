// A pool allocation, or a write to NVRAM, that fails at one point after another of entering setup and saving. Setup
// must carry on or report it, never crash, and the next boot must find NVRAM whole.
#include "platform/uefi/text/print.h"
#include "tests/unit/abuse/boots.h"

namespace {

using namespace Host;

constexpr size_t AllocationPoints = 96;  // Spread evenly over all the allocations of entering and saving.
constexpr int Chunks = 4;
constexpr std::u16string_view EditedStore = u"Setup";  // Where the system name that the save changes is kept.
constexpr std::u16string_view SaveCounter = u"SetUpdateCountVar";

// Enters setup, changes a setting and saves, with nothing failing. Counts what `Count` is given to count.
struct Baseline {
  size_t Allocations = 0;
  size_t Writes = 0;
  std::vector<StoredVariable> Before;  // NVRAM as the driver found it.
  std::vector<StoredVariable> After;   // NVRAM after a save that worked.
};

const Baseline& Measured() {
  static const Baseline Measured = [] {
    Baseline Result;
    Result.Before = Abuse::RunBoot(
                        {},
                        [](uint64_t&) {
                          Abuse::StartAndEnterSetup();
                          Abuse::ChangeAndSave();
                        },
                        true)
                        .Nvram;
    Result.Allocations = Abuse::RunBoot(Result.Before, [](uint64_t& Count) {
                           StartSetupDriver();
                           const size_t Start = Pool().Allocations;
                           EnterGraphicalSetup();
                           Abuse::ChangeAndSave();
                           Count = Pool().Allocations - Start;
                         }).Count;
    const Abuse::BootResult Saved = Abuse::RunBoot(
        Result.Before,
        [](uint64_t& Count) {
          Variables().BeforeWrite = [&](const VariableName&) { return ++Count, EFI_SUCCESS; };
          Abuse::StartAndEnterSetup();
          Abuse::ChangeAndSave();
        },
        true);
    Result.Writes = Saved.Count;
    Result.After = Saved.Nvram;
    return Result;
  }();
  return Measured;
}

// The change log opens with the time of the save, which a report that waits for the user moves on.
StoredVariable WithoutTimeStamp(StoredVariable Variable) {
  if (Variable.Id.Name != u"BiosEventLog") return Variable;
  Bytes& Log = Variable.Data;
  for (size_t At = 0; At + 1 < Log.size(); At += sizeof(char16_t)) {
    if (Log[At] == 0 && Log[At + 1] == 0) {
      Log.erase(Log.begin(), Log.begin() + static_cast<ptrdiff_t>(At));
      break;
    }
  }
  return Variable;
}

// What a boot after the failure finds: each variable as it was before the save, or as a save that worked left it.
void ExpectEachVariableOldOrNew(const std::vector<StoredVariable>& Nvram) {
  const auto Has = [](const std::vector<StoredVariable>& All, const StoredVariable& Variable) {
    return std::ranges::any_of(
        All, [&](const StoredVariable& Each) { return WithoutTimeStamp(Each) == WithoutTimeStamp(Variable); });
  };
  for (const StoredVariable& Variable : Nvram) {
    EXPECT_TRUE(Has(Measured().Before, Variable) || Has(Measured().After, Variable)) << ToUtf8(Variable.Id.Name);
  }
}

void ExpectNextBootUsable(const std::vector<StoredVariable>& Nvram) {
  Abuse::RunBoot(Nvram, [](uint64_t&) {
    Abuse::StartAndEnterSetup();
    EXPECT_TRUE(Abuse::SetupIsUsable()) << testing::PrintToString(ShownTexts());
  });
}

class FailingAllocation : public testing::TestWithParam<int> {};

TEST_P(FailingAllocation, IsSurvived) {
  const size_t Total = Measured().Allocations;
  ASSERT_GT(Total, AllocationPoints);
  for (size_t Point = GetParam(); Point < AllocationPoints; Point += Chunks) {
    const size_t Failing = Point * Total / AllocationPoints;
    const Abuse::BootResult Result = Abuse::RunBoot(
        Measured().Before,
        [&](uint64_t&) {
          StartSetupDriver();
          Pool().FailAfter = Failing;
          EnterGraphicalSetup();
          // Setup without its forms would be empty: it must say that it could not open instead.
          if (Abuse::ReportedSetupNotOpened()) return;
          EXPECT_TRUE(Abuse::SetupIsUsable()) << testing::PrintToString(ShownTexts());
          Abuse::ChangeAndSave();
          Abuse::ExpectSavedOrCarriedOn();
        },
        true);
    EXPECT_TRUE(Result.Clean) << "allocation " << Failing << " of " << Total;
    ExpectEachVariableOldOrNew(Result.Nvram);
    ExpectNextBootUsable(Result.Nvram);
  }
}

INSTANTIATE_TEST_SUITE_P(Points, FailingAllocation, testing::Range(0, Chunks));

class FailingWrite : public testing::TestWithParam<int> {};

TEST_P(FailingWrite, IsReportedAndLeavesNvramWhole) {
  const size_t Total = Measured().Writes;
  ASSERT_GT(Total, 0U);
  for (size_t Failing = GetParam(); Failing < Total; Failing += Chunks) {
    const Abuse::BootResult Result = Abuse::RunBoot(
        Measured().Before,
        [&](uint64_t&) {
          size_t Writes = 0;
          std::optional<VariableName> Failed;
          Variables().BeforeWrite = [&](const VariableName& Id) {
            if (Writes++ != Failing) return EFI_SUCCESS;
            Failed = Id;
            return EFI_DEVICE_ERROR;
          };
          Abuse::StartAndEnterSetup();
          Abuse::ChangeAndSave();
          // Losing the store that holds the edit is no success, whatever the other stores did. The change log and the
          // save count are only records of the save.
          EXPECT_FALSE(Failed && Failed->Name == EditedStore && Cpu().WasReset());
          Abuse::ExpectSavedOrCarriedOn();
        },
        true);
    EXPECT_TRUE(Result.Clean) << "write " << Failing << " of " << Total;
    ExpectEachVariableOldOrNew(Result.Nvram);
    ExpectNextBootUsable(Result.Nvram);
  }
}

INSTANTIATE_TEST_SUITE_P(Points, FailingWrite, testing::Range(0, Chunks));

// The count is setup's own record: the user, who saved every setting, is not told of it.
TEST(FailingWrite, OfTheSaveCountIsOnlyTraced) {
  const auto Read = [](const std::vector<StoredVariable>& Nvram, std::u16string_view Name) {
    const auto Found = std::ranges::find(Nvram, Name, [](const StoredVariable& Each) { return Each.Id.Name; });
    return Found != Nvram.end() ? Found->Data : Bytes{};
  };
  const Abuse::BootResult Result = Abuse::RunBoot(
      Measured().Before,
      [](uint64_t&) {
        Variables().BeforeWrite = [](const VariableName& Id) {
          return Id.Name == SaveCounter ? EFI_DEVICE_ERROR : EFI_SUCCESS;
        };
        Abuse::StartAndEnterSetup();
        Abuse::ChangeAndSave();
        EXPECT_TRUE(Cpu().WasReset()) << testing::PrintToString(ShownTexts());
        EXPECT_TRUE(Log().Contains("setup: the count of saves could not be written: Device Error"));
      },
      true);
  EXPECT_TRUE(Result.Clean);
  EXPECT_EQ(Read(Result.Nvram, EditedStore), Read(Measured().After, EditedStore));
  EXPECT_EQ(Read(Result.Nvram, SaveCounter), Read(Measured().Before, SaveCounter));
}

}  // namespace
