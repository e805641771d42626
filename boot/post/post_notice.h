// The board's notice at the end of POST.
#pragma once

/// Shows the notice if the board has one pending. The user's answer may request setup.
void RunPostNotice();
