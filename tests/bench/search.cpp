// What a search over the prompts of 5,000 questions costs.
#include <algorithm>
#include <chrono>

#include "engine/forms/tables.h"
#include "gui/pages/tools/search.h"
#include "platform/protocols/setup_forms.h"
#include "tests/support/setup.h"

namespace {

using namespace Host;

constexpr size_t Questions = 5000;
constexpr int Runs = 9;
// Clear of the forms that the board and the driver use.
constexpr uint16_t FirstCopiedForm = 40000;

size_t CountSearched(const PAGE_RECORD& Page) {
  return std::ranges::count_if(Page.Controls, [](const CONTROL_RECORD& Control) {
    return Control.Type == CONTROL_TYPE_ONE_OF || Control.Type == CONTROL_TYPE_CHECKBOX ||
           Control.Type == CONTROL_TYPE_NUMERIC || Control.Type == CONTROL_TYPE_STRING;
  });
}

// Copies of the board's pages, so that every prompt is a real one of the string package.
size_t AddCopiedPages() {
  // Held by value, because AddCopiedPages appends to gPageTable, which may reallocate and leave
  // references into it dangling.
  std::vector<PAGE_RECORD> Originals;
  size_t Total = 0;
  for (const PAGE_RECORD& Page : gPageTable) {
    // A page without counted controls would not bring the total any closer to its goal.
    if (Page.HiiHandle && GetPageFormSetGuid(Page) == MainFormSetGuid && CountSearched(Page) > 0) {
      Originals.push_back(Page);
      Total += CountSearched(Page);
    }
  }
  size_t Added = 0;
  // The total already includes the originals, so copies only fill the gap, taking the originals in
  // turn. The last copy may carry it past 5,000.
  for (uint16_t Form = FirstCopiedForm; Total < Questions; ++Form) {
    PAGE_RECORD Copy = Originals[Added % Originals.size()];
    Copy.FormId = Form;
    // Read before the push_back, when the table's size is the index at which the copy will land.
    Copy.PageIndex = static_cast<uint16_t>(gPageTable.size());
    Total += CountSearched(Copy);
    gPageTable.push_back(std::move(Copy));
    ++Added;
  }
  return Added;
}

}  // namespace

int main() {
  PowerOn();
  Log().Recording = false;
  StartSetupDriver();
  EnterGraphicalSetup();
  const size_t Added = AddCopiedPages();

  std::vector<double> Milliseconds;
  size_t Hits = 0;
  for (int Run = 0; Run < Runs; ++Run) {
    const auto Start = std::chrono::steady_clock::now();
    Hits = CollectSearchHits(u"hot plug").size();
    Milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
  }
  std::ranges::sort(Milliseconds);
  // A search that finds nothing fails the run, as its time would say little.
  if (Hits == 0) return 1;
  // The median: index 4 of nine sorted times.
  ReportFigure("Search over 5,000 questions, time", Milliseconds[Runs / 2], 50, "ms");

  // The copies sit at the end of the table, so removing as many as were added restores it before
  // setup is left.
  for (size_t Page = 0; Page < Added; ++Page) gPageTable.pop_back();
  LeaveGraphicalSetup();
}
