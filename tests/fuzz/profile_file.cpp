// A settings profile from a USB drive: anyone may have written it.
#include <cstdlib>

#include "board/profiles/profile_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const ByteSpan Input{Data, Size};
  const auto Profile = Board::ParseProfile(Input);
  // What is accepted is written back byte for byte.
  if (Profile && Board::WriteProfile(*Profile) != Bytes(Input.begin(), Input.end())) std::abort();
  return 0;
}
