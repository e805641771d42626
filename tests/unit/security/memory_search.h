// Looks for a secret in all of this process's writable memory: stacks, globals, and the heap with its freed blocks.
#pragma once

#include <string_view>

// The secret is given with every character one higher, so that the test holds no copy of it. It is looked for in upper
// and lower case, as ASCII and as UCS-2.
bool IsInMemory(std::string_view Shifted);
