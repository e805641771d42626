// The end of the road for a broken invariant: there is nobody to return an error to.
#pragma once

// Reports the reason without allocating, and halts.
[[noreturn]] void Fatal(const char* Reason);
