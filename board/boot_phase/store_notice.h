// What the board tells the user when the variable store has no room left.
#pragma once

namespace Board {

// Writes one line to the POST screen's message area, in the language of "PlatformLang".
void ReportFullVariableStore();

}  // namespace Board
