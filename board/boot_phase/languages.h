// The languages that the board offers.
#pragma once

namespace Board {

// Writes "PlatformLangCodes", and "PlatformLang" when there is none yet.
void PublishLanguages();

}  // namespace Board
