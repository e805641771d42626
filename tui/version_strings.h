// The title and version lines are stored as formats.
#pragma once

// Fills the version and the year into both, in every language. Running it again changes nothing.
void FormatVersionStrings();
