// What the board writes into the POST screen's message area, in the language of "PlatformLang".
#pragma once

namespace Board {

// The board, its firmware, processor and memory, and the keys that lead into setup. They stand behind the logo and come
// into sight with the text POST screen, at once when there is no logo or after TAB.
void WriteMachineSummary();

// One line: the variable store has no room left.
void ReportFullVariableStore();

}  // namespace Board
