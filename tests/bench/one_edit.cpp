// What one edit costs: a choice changed on a page of 30 rows, of which two depend on it.
#include <algorithm>
#include <chrono>

#include "gui/pages/model/node_events.h"
#include "gui/pages/model/shown_page.h"
#include "gui/pages/questions/question_rows.h"
#include "tests/support/setup.h"
#include "tests/support/workbench.h"

namespace {

using namespace Host;

constexpr int Edits = 40;
// The edited row, and the two whose conditions read it.
constexpr size_t AffectedRows = 3;

PAGE_NODE* FindChoice(std::u16string_view Prompt) {
  return FindNode(gShownPageTree, [&](PAGE_NODE& Node) {
    return Node.Is(ItemValue) && Node.Control && Node.Item.Question->GetPrompt() == Prompt;
  });
}

// As the drop-down reports a choice.
void Choose(PAGE_NODE& Value, uint64_t Option) {
  ControlEvent Event{.Code = CONTROL_EVENT_ACTIVATE, .Value = Option};
  NodeEventCallback(&Value, Event);
}

}  // namespace

int main() {
  PowerOn();
  Log().Recording = false;
  StartSetupDriver();
  Workbench::Driver Driver;
  Driver.Publish();
  EnterGraphicalSetup();
  OpenPath("Advanced", {"Workbench", "One Edit"});
  PAGE_NODE* Lamp = FindChoice(u"Speed");
  if (!Lamp) return 1;

  std::vector<double> Milliseconds;
  size_t MostRows = 0;
  for (int Edit = 0; Edit < Edits; ++Edit) {
    const auto Before = CountRowUpdates();
    const auto Start = std::chrono::steady_clock::now();
    Choose(*Lamp, (Edit + 1) % 2);
    Milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count());
    MostRows = std::max(MostRows, RowsUpdatedSince(Before).size());
  }
  std::ranges::sort(Milliseconds);
  ReportFigure("One edit on a page of 30 rows, rows given anything again", static_cast<double>(MostRows), AffectedRows,
               "rows");
  ReportFigure("One edit on a page of 30 rows, time", Milliseconds[Edits / 2], 2, "ms");
  LeaveGraphicalSetup();
}
