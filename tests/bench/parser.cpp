// How long the engine takes to turn a form set into its tables, and how that grows with the number of questions.
#include <chrono>

#include "engine/forms/form_sets.h"
#include "tests/host/machine.h"
#include "tests/support/sample_driver.h"
#include "tests/support/setup_data_builder.h"

namespace {

using namespace Ifr;

// Both sizes measured, 500 and 5,000, are multiples of this. MakeForms fills whole forms, so a
// request for 30 would yield 50.
constexpr U16 QuestionsPerForm = 25;
constexpr int Runs = 30;

Code MakeQuestion(U16 Id) {
  // Wrapping keeps the offset below StoreSize however many questions there are, so questions may
  // share storage.
  const Question Head{.Id = Id, .Offset = U16(Id % SampleDriver::StoreSize)};
  // Conditions look back one question: 1 is a plain one-of, 2 a check box that depends on 1, and 3
  // a numeric that depends on 2. Ids must start at 1, since 0 has no predecessor.
  switch (Id % 3) {
    case 0: return SuppressIf(IdIs(Id - 1, 0), Numeric(Head, Default(U8{1})));
    case 1: return OneOf(Head, Option(1, U8{0}, IfrOptionFlag::Default) + Option(1, U8{1}) + Option(1, U8{2}));
    default: return GrayOutIf(IdIs(Id - 1, 2), CheckBox(Head, IfrCheckBoxFlag::Default));
  }
}

Code MakeForms(U16 Questions) {
  Code Forms;
  for (U16 FormId = 1, Id = 1; Id <= Questions; ++FormId) {
    Code Rows = Ref(FormId + 1);
    for (U16 I = 0; I < QuestionsPerForm; ++I) Rows += MakeQuestion(Id++);
    Forms += Form(FormId, Rows);
  }
  return Forms;
}

// The best of several runs, from the HII database to the finished tables.
double MillisecondsToBuild(SampleDriver& Driver, U16 Questions) {
  Driver.Publish(MakeForms(Questions));
  std::chrono::duration<double, std::milli> Best = std::chrono::hours{1};
  for (int Run = 0; Run < Runs; ++Run) {
    // Stays outside the timed span, so that each run starts from reset tables and only the build
    // counts.
    ResetSetupTables();
    const auto Start = std::chrono::steady_clock::now();
    BuildSetupTables();
    Best = std::min<decltype(Best)>(Best, std::chrono::steady_clock::now() - Start);
  }
  // Looks up the last question, since a build that stopped early would otherwise pass as a fast
  // one.
  if (!FindQuestion(1, Questions)) std::abort();
  Driver.Withdraw();
  return Best.count();
}

}  // namespace

int main() {
  Host::PowerOn();
  gSetupData = *ParseSetupDataHeader(SetupDataBuilder{}.Build());
  SampleDriver Driver;
  const double Few = MillisecondsToBuild(Driver, 500);
  const double Many = MillisecondsToBuild(Driver, 5000);
  Host::ReportFigure("Parsing 5,000 questions", Many, 50, "ms");
  // Ten times the questions may take twelve times as long. Quadratic growth would come to about a
  // hundred.
  Host::ReportFigure("Parsing 5,000 questions against 500", Many / Few, 12, "times");
}
