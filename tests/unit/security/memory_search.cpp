/*
 * Reads the process's own memory map and scans each writable region in it, leaving out those
 * larger than 200 MiB, until the first match. The text stays shifted throughout: it is the bytes
 * found in memory that are raised by one for the comparison, so the search makes no plain copy
 * that it could then find.
 */
#include "tests/unit/security/memory_search.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace {

constexpr uintptr_t LargestRealRegion = 200 << 20;  // Anything larger is the sanitizer's shadow.

// Without the sanitizer's checks and its interceptors, since reading freed memory is the point.
[[gnu::no_sanitize("address", "undefined"), gnu::optimize("O2")]] bool Holds(const uint8_t* Start, const uint8_t* End,
                                                                             const char* Shifted, size_t Length) {
  constexpr uint8_t LowerCase = 0x20;
  for (const uint8_t* At = Start; At + 2 * Length <= End; ++At) {
    // Stride 2 skips every second byte, which is the zero high byte of UCS-2 text.
    for (size_t Stride = 1; Stride <= 2; ++Stride) {
      size_t Same = 0;
      while (Same < Length && (At[Same * Stride] | LowerCase) + 1 == Shifted[Same]) ++Same;
      if (Same == Length) return true;
    }
  }
  return false;
}

}  // namespace

bool IsInMemory(std::string_view Shifted) {
  std::ifstream Map{"/proc/self/maps"};
  for (std::string Line; std::getline(Map, Line);) {
    const uintptr_t Start = std::stoull(Line, nullptr, 16);
    const uintptr_t End = std::stoull(Line.substr(Line.find('-') + 1), nullptr, 16);
    // The permissions follow the first space of a line, so " rw" must stand exactly there.
    if (Line.find(" rw") != Line.find(' ') || End - Start > LargestRealRegion) continue;
    if (Holds(reinterpret_cast<uint8_t*>(Start), reinterpret_cast<uint8_t*>(End), Shifted.data(), Shifted.size()))
      return true;
  }
  return false;
}
